#pragma once

#include <chrono>
#include <optional>

#include <qcorotask.h>
#include <QByteArray>
#include <QString>

namespace vesk {

// Where the secure store's key lives (Linux and other systems with a Secret Service). Each key
// is SecretBox::keySize bytes, or empty when none could be had.
class StoreKey {
public:
    StoreKey() = delete;

    // The key in the key file in `folder` (mode 0600), made there on first use.
    static QByteArray fromKeyFile(const QString& folder);

    // The key in the user's keyring (the Secret Service, through QtKeychain). A key file, when
    // there is one, holds the key that sealed the store: it moves into the keyring, and the file
    // goes only once the keyring has confirmed and a note beside the store says the keyring
    // holds the key. A new key goes the same way. Without an answer from the keyring within
    // `wait` per question, the key file serves as before; none when the note says the keyring
    // holds the key but it does not answer now (the store must then be left as it is).
    static QCoro::Task<std::optional<QByteArray>> fromKeyringOrKeyFile(
        QString folder, std::chrono::milliseconds wait);
};

}  // namespace vesk
