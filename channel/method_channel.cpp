/*
 * Turns method calls into byte messages and back on both ends of a named channel. InvokeMethod
 * encodes a call and decodes the reply; SetMethodCallHandler wraps a handler that does the
 * reverse.
 */
#include "method_channel.h"

#include <exception>
#include <utility>

namespace vesk::channel {

void MethodChannel::InvokeMethod(const std::string& method, EncodableValue arguments,
                                 ResultCallback onResult) const {
    ByteBuffer message = StandardMethodCodec::EncodeMethodCall({method, std::move(arguments)});
    // The callback is moved into the lambda and `this` is not captured, so a late reply does not
    // need the channel object.
    messenger_.Send(name_, std::move(message), [onResult = std::move(onResult)](ByteBuffer reply) {
        MethodResult result;
        try {
            result = StandardMethodCodec::DecodeResult(reply);
        } catch (const CodecError& error) {
            result = MethodResult::Error("DECODE_FAILED", error.what());
        }
        // Outside the try block, so an exception from the callback is not mistaken for a decoding
        // error.
        onResult(std::move(result));
    });
}

void MethodChannel::SetMethodCallHandler(MethodCallHandler handler) const {
    // Wrapping an empty handler would register a channel that answers "HANDLER_FAILED" instead of
    // removing it.
    if (!handler) {
        messenger_.SetMessageHandler(name_, nullptr);
        return;
    }
    messenger_.SetMessageHandler(
        name_, [handler = std::move(handler)](const ByteBuffer& message, BinaryReply reply) {
            MethodResult result;
            try {
                // A CodecError thrown by the handler itself is reported as "DECODE_FAILED" as
                // well.
                result = handler(StandardMethodCodec::DecodeMethodCall(message));
            } catch (const CodecError& error) {
                result = MethodResult::Error("DECODE_FAILED", error.what());
            } catch (const std::exception& error) {
                result = MethodResult::Error("HANDLER_FAILED", error.what());
            }
            reply(StandardMethodCodec::EncodeResult(result));
        });
}

}  // namespace vesk::channel
