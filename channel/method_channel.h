#pragma once

#include <functional>
#include <string>

#include "binary_messenger.h"
#include "method_result.h"

namespace vesk::channel {

// A named channel of method calls over a messenger, encoded with StandardMethodCodec.
class MethodChannel {
public:
    // Handlers answer synchronously, which makes "exactly one answer per call" a matter of
    // the type system.
    using MethodCallHandler = std::function<MethodResult(const MethodCall& call)>;
    using ResultCallback = std::function<void(MethodResult result)>;

    MethodChannel(BinaryMessenger& messenger, std::string name)
        : messenger_(messenger), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // `onResult` receives the decoded answer; a reply that does not decode arrives as the
    // error "DECODE_FAILED". It runs on whatever thread the messenger replies on.
    void InvokeMethod(const std::string& method, EncodableValue arguments,
                      ResultCallback onResult) const;

    // A call that does not decode is answered with the error "DECODE_FAILED"; an exception
    // escaping the handler with "HANDLER_FAILED".
    void SetMethodCallHandler(MethodCallHandler handler) const;

private:
    BinaryMessenger& messenger_;
    std::string name_;
};

}  // namespace vesk::channel
