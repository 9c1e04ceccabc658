#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace vesk {

// Seals the secure store's content so that only this user can open it again. Windows: DPAPI,
// bound to the user's login, no key of ours, with a check sum of our own
// (host/platform/windows/user_seal.h). Elsewhere: libsodium's secretbox (XSalsa20 with a
// Poly1305 tag, a fresh random nonce per seal) under a key of `keySize` random bytes.
class SecretBox {
public:
#ifdef _WIN32
    SecretBox() = default;
#else
    static constexpr qsizetype keySize = 32;
    static QByteArray newKey();

    // A key of the wrong size (an empty one: no key could be had) makes a box that opens
    // nothing and refuses to seal.
    explicit SecretBox(QByteArray key);
#endif

    // Raises a Failure when the content cannot be sealed.
    QByteArray seal(const QByteArray& plain) const;
    // None when `sealed` was not sealed by this user (and key), or was changed since; `problem`
    // then says which, for the log.
    std::optional<QByteArray> open(const QByteArray& sealed, QString& problem) const;

private:
#ifndef _WIN32
    QByteArray key_;
#endif
};

}  // namespace vesk
