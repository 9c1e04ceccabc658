/*
 * Wraps tasks so that their exceptions become part of the result. The overloads without a value or
 * with a bool are first adapted to a QVariant task and then share settle; the one answering text
 * has its own path, since there a returned value can itself mean failure.
 */
#include "app/utils/qml_result.h"

#include <QVariantMap>

#include "app/utils/failure.h"

namespace vesk {
namespace {

QVariantMap succeeded(QVariant value) {
    return {{QStringLiteral("ok"), true}, {QStringLiteral("value"), std::move(value)}};
}

QVariantMap failed(QString text) {
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), std::move(text)}};
}

QCoro::Task<QVariant> settle(QCoro::Task<QVariant> task) {
    try {
        co_return succeeded(co_await task);
    } catch (...) {
        co_return failed(currentFailureText());
    }
}

// No catch is needed here: an exception from `task` passes through to settle, which awaits this
// coroutine.
QCoro::Task<QVariant> withoutValue(QCoro::Task<> task) {
    co_await task;
    co_return QVariant();
}

QCoro::Task<QVariant> yesOrNo(QCoro::Task<bool> task) {
    co_return QVariant(co_await task);
}

QCoro::Task<QVariant> settleAnswer(QCoro::Task<std::optional<QString>> task) {
    try {
        const std::optional<QString> failure = co_await task;
        // An empty optional means success, and any text in it, even an empty one, means failure.
        co_return failure ? failed(*failure) : succeeded({});
    } catch (...) {
        co_return failed(currentFailureText());
    }
}

}  // namespace

QCoro::QmlTask qmlResult(QCoro::Task<QVariant> task) {
    return settle(std::move(task));
}

QCoro::QmlTask qmlResult(QCoro::Task<> task) {
    return settle(withoutValue(std::move(task)));
}

QCoro::QmlTask qmlResult(QCoro::Task<bool> task) {
    return settle(yesOrNo(std::move(task)));
}

QCoro::QmlTask qmlResult(QCoro::Task<std::optional<QString>> task) {
    return settleAnswer(std::move(task));
}

}  // namespace vesk
