#pragma once

#include <functional>
#include <string>

#include "standard_method_codec.h"

namespace vesk::channel {

// Answers one message. An empty reply means "not implemented".
using BinaryReply = std::function<void(ByteBuffer reply)>;
using BinaryMessageHandler = std::function<void(const ByteBuffer& message, BinaryReply reply)>;

// Carries encoded messages between the application logic and the native host. Every message
// sent is answered exactly once; a channel with no handler answers with an empty reply.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;

    virtual void Send(const std::string& channel, ByteBuffer message, BinaryReply reply) = 0;
    // An empty handler removes the channel's handler.
    virtual void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

}  // namespace vesk::channel
