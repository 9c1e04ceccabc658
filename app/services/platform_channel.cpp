/*
 * Turns the callback style of the native method channel into an awaitable call. invokeMethod sends
 * the request with a handler that fulfils a promise, suspends on its future, then maps the
 * result's kind to a returned value or one of the two exceptions.
 */
#include "app/services/platform_channel.h"

#include <qcorofuture.h>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace vesk {

QString PlatformException::toString() const {
    return QStringLiteral("PlatformException(%1, %2, null, null)").arg(code_, message());
}

MissingPluginException::MissingPluginException(const QString& method, const QString& channel)
    : Failure(QStringLiteral("No implementation found for method %1 on channel %2")
                  .arg(method, channel)) {}

QString MissingPluginException::toString() const {
    return QStringLiteral("MissingPluginException(%1)").arg(message());
}

PlatformChannel::PlatformChannel(channel::BinaryMessenger& messenger, std::string name)
    : channel_(messenger, std::move(name)) {}

QCoro::Task<channel::EncodableValue> PlatformChannel::invokeMethod(
    std::string method, channel::EncodableValue arguments) const {
    // The reply may arrive on the native worker thread; the future hands it over and the
    // awaiter resumes this coroutine on the thread that awaits it.
    auto promise = std::make_shared<QPromise<channel::MethodResult>>();
    // The future is taken before the call goes out, so an answer that comes at once is not lost.
    QFuture<channel::MethodResult> future = promise->future();
    promise->start();
    // QPromise can be moved but not copied; sharing it lets the handler be copied and keeps the
    // promise alive after this coroutine suspends. The method name is not moved, as the error
    // below needs it.
    channel_.InvokeMethod(method, std::move(arguments), [promise](channel::MethodResult result) {
        promise->addResult(std::move(result));
        promise->finish();
    });

    channel::MethodResult result = co_await future;
    switch (result.kind) {
        case channel::MethodResult::Kind::Success:
            co_return std::move(result.value);
        case channel::MethodResult::Kind::Error:
            throw PlatformException(QString::fromStdString(result.errorCode),
                                    QString::fromStdString(result.errorMessage));
        case channel::MethodResult::Kind::NotImplemented:
            break;
    }
    // channel_ is read here after the suspension, so the PlatformChannel must outlive its running
    // calls.
    throw MissingPluginException(QString::fromStdString(method),
                                 QString::fromStdString(channel_.Name()));
}

}  // namespace vesk
