#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "service/helper_protocol.h"

namespace vesk::service {

// Carries out routing and core changes one at a time, in the order asked, on one thread that
// lives as long as the service: a core it starts is bound to die with its starter's thread
// (PR_SET_PDEATHSIG), so that thread must not be a passing request's.
class ChangeWorker {
public:
    ChangeWorker();
    ~ChangeWorker();  // finishes what was asked, then ends the thread
    ChangeWorker(const ChangeWorker&) = delete;
    ChangeWorker& operator=(const ChangeWorker&) = delete;

    // Runs `change` on the worker's thread and returns its reply once done.
    HelperReply Run(std::function<HelperReply()> change);

private:
    void Serve();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::packaged_task<HelperReply()>> changes_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vesk::service
