/*
 * Hands changes from calling threads to one worker thread through a locked queue. Run blocks until
 * its change is done, so calling it from within a change would wait forever.
 */
#include "service/change_worker.h"

namespace vesk::service {

ChangeWorker::ChangeWorker() : thread_([this] { Serve(); }) {}

ChangeWorker::~ChangeWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    thread_.join();
}

HelperReply ChangeWorker::Run(std::function<HelperReply()> change) {
    std::packaged_task<HelperReply()> task(std::move(change));
    std::future<HelperReply> reply = task.get_future();
    {
        std::lock_guard lock(mutex_);
        changes_.push_back(std::move(task));
    }
    queued_.notify_one();
    return reply.get();
}

void ChangeWorker::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !changes_.empty(); });
        // Empty after the wait means stopping, so queued changes are finished first.
        if (changes_.empty())
            return;
        std::packaged_task<HelperReply()> change = std::move(changes_.front());
        changes_.pop_front();
        lock.unlock();
        // An exception is kept in the future and rethrown by Run.
        change();
        lock.lock();
    }
}

}  // namespace vesk::service
