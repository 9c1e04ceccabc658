/*
 * Implements SecretBox on Windows by handing the bytes to the platform's per-user sealing
 * functions and converting between Qt and standard types. A refusal to seal raises, while a
 * refusal to open is an ordinary result with its reason in `problem`.
 */
#include <string_view>

#include "app/services/secret_box.h"
#include "app/utils/failure.h"
#include "host/platform/windows/user_seal.h"

namespace vesk {
namespace {

// The view borrows the array's memory, so the array must outlive it; the explicit size keeps
// embedded zero bytes.
std::string_view viewOf(const QByteArray& data) {
    return {data.constData(), static_cast<size_t>(data.size())};
}

}  // namespace

QByteArray SecretBox::seal(const QByteArray& plain) const {
    const platform::UserSeal sealed = platform::SealForUser(viewOf(plain));
    if (!sealed.bytes)
        throw Failure(QStringLiteral("Cannot protect the secure store: %1")
                          .arg(QString::fromStdString(sealed.problem)));
    return QByteArray::fromStdString(*sealed.bytes);
}

std::optional<QByteArray> SecretBox::open(const QByteArray& sealed, QString& problem) const {
    const platform::UserSeal opened = platform::OpenUserSeal(viewOf(sealed));
    if (!opened.bytes) {
        problem = QString::fromStdString(opened.problem);
        return std::nullopt;
    }
    return QByteArray::fromStdString(*opened.bytes);
}

}  // namespace vesk
