/*
 * Hands each message to one worker thread through a queue. Send appends and wakes the worker; Run
 * pops the oldest entry, copies its handler and calls it with the mutex released, so a handler may
 * itself send or change handlers. The mutex guards the queue, the handler map, the stop flag and
 * runningChannel_.
 */
#include "host/native/worker_messenger.h"

#include <utility>

namespace vesk::host {

// worker_ is declared last, so the members Run uses exist before the thread starts.
WorkerMessenger::WorkerMessenger() : worker_([this] { Run(); }) {}

WorkerMessenger::~WorkerMessenger() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void WorkerMessenger::Send(const std::string& channel, channel::ByteBuffer message,
                           channel::BinaryReply reply) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({channel, std::move(message), std::move(reply)});
    }
    wake_.notify_one();
}

void WorkerMessenger::SetMessageHandler(const std::string& channel,
                                        channel::BinaryMessageHandler handler) {
    std::unique_lock lock(mutex_);
    if (handler) {
        handlers_[channel] = std::move(handler);
        return;
    }
    handlers_.erase(channel);
    // Once removed, a handler is neither running nor held any more: what it owns may be torn
    // down right after this returns. (The worker itself never waits for itself.)
    if (std::this_thread::get_id() != worker_.get_id()) {
        // The wait releases the mutex, which the worker needs to reset runningChannel_; an empty
        // optional differs from every channel name.
        handlerDone_.wait(lock, [&] { return runningChannel_ != channel; });
    }
}

void WorkerMessenger::Run() {
    for (;;) {
        Pending next;
        channel::BinaryMessageHandler handler;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping ends the loop only once the queue is drained.
            if (queue_.empty())
                return;
            next = std::move(queue_.front());
            queue_.pop_front();
            auto it = handlers_.find(next.channel);
            if (it != handlers_.end()) {
                handler = it->second;
                runningChannel_ = next.channel;
            }
        }
        auto reply = next.reply ? std::move(next.reply) : [](channel::ByteBuffer) {};
        if (handler) {
            handler(next.message, std::move(reply));
            // Dropping the copy before runningChannel_ is reset destroys its captures before a
            // waiting remover returns.
            handler = nullptr;
            {
                std::lock_guard lock(mutex_);
                runningChannel_.reset();
            }
            handlerDone_.notify_all();
        } else {
            reply({});
        }
    }
}

}  // namespace vesk::host
