#include "app/utils/qml_result.h"

#include <QVariantMap>

#include "app/utils/failure.h"

namespace vesk {
namespace {

QCoro::Task<QVariant> settle(QCoro::Task<QVariant> task) {
    QVariantMap result;
    try {
        result.insert(QStringLiteral("value"), co_await task);
        result.insert(QStringLiteral("ok"), true);
    } catch (...) {
        result.insert(QStringLiteral("ok"), false);
        result.insert(QStringLiteral("error"), currentFailureText());
    }
    co_return result;
}

}  // namespace

QCoro::QmlTask qmlResult(QCoro::Task<QVariant> task) {
    return settle(std::move(task));
}

}  // namespace vesk
