/*
 * Sends method calls through a channel and back on one thread, with a messenger that hands the
 * encoded bytes directly to the registered handler. A call is encoded, looked up by channel name,
 * decoded for the handler, and its result takes the same way back. The handler has to be set
 * before the call, because a channel without one gets an empty reply, which the caller reads as
 * "not implemented".
 */
#include "channel/method_channel.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

namespace vesk::channel {
namespace {

// Delivers each message straight to the registered handler on the calling thread.
class LoopbackMessenger : public BinaryMessenger {
public:
    void Send(const std::string& channel, ByteBuffer message, BinaryReply reply) override {
        auto it = handlers_.find(channel);
        if (it == handlers_.end()) {
            reply({});
        } else {
            it->second(message, std::move(reply));
        }
    }
    void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
        // An empty handler removes the entry; if it were stored, the next Send would call an empty
        // function and throw.
        if (handler) {
            handlers_[channel] = std::move(handler);
        } else {
            handlers_.erase(channel);
        }
    }

private:
    std::map<std::string, BinaryMessageHandler> handlers_;
};

MethodResult Call(const MethodChannel& channel, const std::string& method,
                  EncodableValue arguments = {}) {
    std::optional<MethodResult> answer;
    // Capturing the local by reference works only because the loopback replies before InvokeMethod
    // returns; a later reply would write to a dead variable.
    channel.InvokeMethod(method, std::move(arguments), [&](MethodResult r) { answer = r; });
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(MethodResult{});
}

TEST(MethodChannel, HandlerAnswersEachKind) {
    LoopbackMessenger messenger;
    MethodChannel channel(messenger, "v2ray");
    channel.SetMethodCallHandler([](const MethodCall& call) {
        if (call.method == "echo")
            return MethodResult::Success(call.arguments);
        if (call.method == "fail")
            return MethodResult::Error("START_FAILED", "no core");
        if (call.method == "throw")
            throw std::runtime_error("boom");
        return MethodResult::NotImplemented();
    });

    // The value crosses the codec twice, as arguments and as result, so equality covers both
    // directions.
    MethodResult echo = Call(channel, "echo", EncodableMap{{"k", EncodableList{1, "x"}}});
    EXPECT_TRUE(echo.IsSuccess());
    EXPECT_EQ(echo.value, EncodableValue(EncodableMap{{"k", EncodableList{1, "x"}}}));

    MethodResult fail = Call(channel, "fail");
    EXPECT_EQ(fail.kind, MethodResult::Kind::Error);
    EXPECT_EQ(fail.errorCode, "START_FAILED");
    EXPECT_EQ(fail.errorMessage, "no core");

    // An exception in the handler still produces an answer, with its text as the error message.
    MethodResult thrown = Call(channel, "throw");
    EXPECT_EQ(thrown.errorCode, "HANDLER_FAILED");
    EXPECT_EQ(thrown.errorMessage, "boom");

    EXPECT_EQ(Call(channel, "IsRunning").kind, MethodResult::Kind::NotImplemented);
}

TEST(MethodChannel, UnregisteredChannelIsNotImplemented) {
    LoopbackMessenger messenger;
    EXPECT_EQ(Call(MethodChannel(messenger, "nobody"), "start").kind,
              MethodResult::Kind::NotImplemented);
}

TEST(MethodChannel, CorruptMessagesBecomeDecodeErrors) {
    LoopbackMessenger messenger;
    MethodChannel channel(messenger, "device_identity");
    channel.SetMethodCallHandler([](const MethodCall&) { return MethodResult::Success(1); });

    std::optional<ByteBuffer> reply;
    // The bytes bypass InvokeMethod, which would encode a proper message. The handler answers
    // success, so an error code shows that it was not reached.
    messenger.Send("device_identity", {7, 40, 'x'}, [&](ByteBuffer r) { reply = r; });
    ASSERT_TRUE(reply.has_value());
    MethodResult decoded = StandardMethodCodec::DecodeResult(*reply);
    EXPECT_EQ(decoded.errorCode, "DECODE_FAILED");

    // A reply that does not decode reaches the caller as an error too.
    messenger.SetMessageHandler("garbled", [](const ByteBuffer&, BinaryReply r) { r({1, 7}); });
    // Here the request is fine and the handler's reply is broken, so decoding fails on the calling
    // side.
    MethodResult garbled = Call(MethodChannel(messenger, "garbled"), "x");
    EXPECT_EQ(garbled.errorCode, "DECODE_FAILED");
}

}  // namespace
}  // namespace vesk::channel
