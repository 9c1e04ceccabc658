#pragma once

#include <string>

#include <qcorotask.h>
#include <QString>

#include "app/utils/failure.h"
#include "channel/method_channel.h"

namespace vesk {

// The native side answered a call with an error code and message.
class PlatformException : public Failure {
public:
    PlatformException(QString code, const QString& message)
        : Failure(message), code_(std::move(code)) {}

    const QString& code() const { return code_; }
    // "PlatformException(CODE, message, null, null)"
    QString toString() const override;

private:
    QString code_;
};

// The native side has no such method (or no such channel).
class MissingPluginException : public Failure {
public:
    MissingPluginException(const QString& method, const QString& channel);
    // "MissingPluginException(No implementation found for method M on channel C)"
    QString toString() const override;
};

// The application side of one named method channel. Calls are awaited on the GUI thread,
// whatever thread the native side answers on.
class PlatformChannel {
public:
    PlatformChannel(channel::BinaryMessenger& messenger, std::string name);

    // The success value; raises PlatformException or MissingPluginException otherwise.
    QCoro::Task<channel::EncodableValue> invokeMethod(std::string method,
                                                      channel::EncodableValue arguments = {}) const;

private:
    channel::MethodChannel channel_;
};

}  // namespace vesk
