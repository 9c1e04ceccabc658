#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "channel/binary_messenger.h"

namespace vesk::host {

// A messenger whose handlers run on one native worker thread, one message at a time in the
// order the messages were sent, so slow native work (starting the core, a pipe exchange) never
// blocks the caller's thread. Replies are delivered on the worker thread; callers that need
// them elsewhere post them on.
class WorkerMessenger : public channel::BinaryMessenger {
public:
    WorkerMessenger();
    ~WorkerMessenger() override;  // finishes the queued messages, then joins the worker

    WorkerMessenger(const WorkerMessenger&) = delete;
    WorkerMessenger& operator=(const WorkerMessenger&) = delete;

    void Send(const std::string& channel, channel::ByteBuffer message,
              channel::BinaryReply reply) override;
    // Removing a handler waits until a call it is running has ended and the worker has let go
    // of it, so the caller may destroy what the handler uses.
    void SetMessageHandler(const std::string& channel,
                           channel::BinaryMessageHandler handler) override;

private:
    struct Pending {
        std::string channel;
        channel::ByteBuffer message;
        channel::BinaryReply reply;
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable handlerDone_;
    std::optional<std::string> runningChannel_;
    std::deque<Pending> queue_;
    std::map<std::string, channel::BinaryMessageHandler> handlers_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vesk::host
