#include <windows.h>

#include <dpapi.h>

#include "app/services/secret_box.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// Tells our sealed files from anything else, and leaves room for a later format.
constexpr char magic[] = "VSW1";
constexpr qsizetype magicSize = sizeof(magic) - 1;

DATA_BLOB blobOf(const QByteArray& data, qsizetype offset = 0) {
    return {static_cast<DWORD>(data.size() - offset),
            reinterpret_cast<BYTE*>(const_cast<char*>(data.constData() + offset))};
}

}  // namespace

QByteArray SecretBox::seal(const QByteArray& plain) const {
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Vesk VPN secure store", nullptr, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw Failure(
            QStringLiteral("Cannot protect the secure store (error %1)").arg(GetLastError()));
    }
    QByteArray sealed =
        QByteArray(magic, magicSize) +
        QByteArray(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
    LocalFree(out.pbData);
    return sealed;
}

std::optional<QByteArray> SecretBox::open(const QByteArray& sealed) const {
    if (!sealed.startsWith(QByteArrayView(magic, magicSize)))
        return std::nullopt;
    DATA_BLOB in = blobOf(sealed, magicSize);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        return std::nullopt;
    }
    QByteArray plain(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

}  // namespace vesk
