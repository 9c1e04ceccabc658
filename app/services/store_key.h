#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QString>

namespace vesk {

// Where the secure store's key lives (Linux and other systems with a Secret Service). Each
// answer is a key of SecretBox::keySize bytes, or empty when none could be had.
class StoreKey {
public:
    StoreKey() = delete;

    // The key in the key file in `folder` (mode 0600), made there on first use.
    static QByteArray fromKeyFile(const QString& folder);

    // The key in the user's keyring (the Secret Service, through QtKeychain), made there on first
    // use; a key file from a start without keyring moves into the keyring then. When no keyring
    // answers, the key file's key, and the log says so once.
    static QCoro::Task<QByteArray> fromKeyringOrKeyFile(QString folder);
};

}  // namespace vesk
