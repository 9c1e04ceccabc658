/*
 * Encrypts and authenticates byte arrays with libsodium's secretbox under the one key a box holds.
 * A sealed array is the magic, the nonce, then the MAC with the ciphertext, so `open` needs
 * nothing beyond that array and the key. `seal` raises a Failure when the key has the wrong size,
 * while `open` names that and any unusable input in `problem`.
 */
#include <algorithm>

#include <sodium.h>

#include "app/services/secret_box.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// libsodium takes the key as a bare pointer and reads this many bytes, so the runtime checks
// against `keySize` protect it only while both sizes agree.
static_assert(SecretBox::keySize == crypto_secretbox_KEYBYTES);

// Tells our sealed files from anything else, and leaves room for a later format.
constexpr char magic[] = "VSS1";
// Leaves out the terminating zero: 5 - 1 = 4 bytes.
constexpr qsizetype magicSize = sizeof(magic) - 1;
constexpr qsizetype headerSize = magicSize + crypto_secretbox_NONCEBYTES;

void requireSodium() {
    // sodium_init() gives 1 when the library is already started, hence >= 0. The static keeps the
    // first result, so after a failure each later call raises too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Failure(QStringLiteral("The cryptography library could not start"));
}

auto* bytes(QByteArray& data, qsizetype offset = 0) {
    return reinterpret_cast<unsigned char*>(data.data() + offset);
}

auto* bytes(const QByteArray& data, qsizetype offset = 0) {
    return reinterpret_cast<const unsigned char*>(data.constData() + offset);
}

}  // namespace

QByteArray SecretBox::newKey() {
    requireSodium();
    QByteArray key(keySize, Qt::Uninitialized);
    crypto_secretbox_keygen(bytes(key));
    return key;
}

SecretBox::SecretBox(QByteArray key) : key_(std::move(key)) {}

QByteArray SecretBox::seal(const QByteArray& plain) const {
    requireSodium();
    if (key_.size() != keySize)
        throw Failure(QStringLiteral("The secure store has no key"));

    QByteArray sealed(headerSize + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    std::copy_n(magic, magicSize, sealed.data());
    // A fresh nonce for each seal: repeating one under the same key would expose how the two texts
    // relate.
    randombytes_buf(bytes(sealed, magicSize), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes(sealed, headerSize), bytes(plain),
                          static_cast<unsigned long long>(plain.size()), bytes(sealed, magicSize),
                          bytes(key_));
    return sealed;
}

std::optional<QByteArray> SecretBox::open(const QByteArray& sealed, QString& problem) const {
    requireSodium();
    if (key_.size() != keySize) {
        problem = QStringLiteral("there is no key to open it");
        return std::nullopt;
    }
    if (!sealed.startsWith(QByteArrayView(magic, magicSize))) {
        problem = QStringLiteral("it was not sealed by this program");
        return std::nullopt;
    }
    // The shortest valid input is a sealed empty text, 4 + 24 + 16 = 44 bytes; anything less would
    // make the size of `plain` below negative.
    if (sealed.size() < headerSize + crypto_secretbox_MACBYTES) {
        problem = QStringLiteral("it is damaged (cut short)");
        return std::nullopt;
    }
    const qsizetype cipherSize = sealed.size() - headerSize;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(bytes(plain), bytes(sealed, headerSize),
                                   static_cast<unsigned long long>(cipherSize),
                                   bytes(sealed, magicSize), bytes(key_)) != 0) {
        problem = QStringLiteral("it is damaged or was sealed with another key");
        return std::nullopt;
    }
    return plain;
}

}  // namespace vesk
