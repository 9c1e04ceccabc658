#include "storage/group_commit_writer.h"

#include "storage/db_error.h"

namespace vesk::backend {

namespace {

// A bound on one group, so the first caller in it is not held up behind an endless stream.
constexpr std::size_t kMaxGroupSize = 1024;

}  // namespace

GroupCommitWriter::GroupCommitWriter(const std::filesystem::path& file)
    : connection_(file), thread_([this] { writeLoop(); }) {}

GroupCommitWriter::~GroupCommitWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    thread_.join();
}

void GroupCommitWriter::run(DbConnection& requestConnection, const std::function<void()>& body) {
    Job job{&requestConnection, &body, {}};
    auto done = job.outcome.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&job);
    }
    queued_.notify_one();
    done.get();
}

void GroupCommitWriter::writeLoop() {
    std::vector<Job*> group;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            while (!queue_.empty() && group.size() < kMaxGroupSize) {
                group.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        writeGroup(group);
        group.clear();
    }
}

void GroupCommitWriter::writeGroup(std::vector<Job*>& group) {
    try {
        connection_.execute("BEGIN IMMEDIATE");
    } catch (...) {
        failAll(group, std::current_exception());
        return;
    }
    std::vector<Job*> kept;
    for (Job* job : group) {
        runInSavepoint(*job, kept);
    }
    try {
        connection_.execute(kept.empty() ? "ROLLBACK" : "COMMIT");
    } catch (...) {
        const auto error = std::current_exception();
        rollBackQuietly();
        failAll(kept, error);
        return;
    }
    for (Job* job : kept) {
        answer(*job, nullptr);
    }
}

void GroupCommitWriter::runInSavepoint(Job& job, std::vector<Job*>& kept) {
    try {
        if (!connection_.inTransaction()) {
            // An earlier failure ended the group; what it held was already refused.
            connection_.execute("BEGIN IMMEDIATE");
        }
        connection_.execute("SAVEPOINT write_transaction");
    } catch (...) {
        answer(job, std::current_exception());
        return;
    }
    job.requestConnection->routeTo(&connection_);
    try {
        (*job.body)();
        job.requestConnection->routeTo(nullptr);
        connection_.execute("RELEASE write_transaction");
        kept.push_back(&job);
        return;
    } catch (...) {
        job.requestConnection->routeTo(nullptr);
        answer(job, std::current_exception());
    }
    try {
        if (connection_.inTransaction()) {
            connection_.execute("ROLLBACK TO write_transaction");
            connection_.execute("RELEASE write_transaction");
            return;
        }
    } catch (...) {
        rollBackQuietly();
    }
    // SQLite ended the whole group (a full disk, an I/O error): the work of the transactions
    // kept so far is gone, so their callers hear of it.
    failAll(kept,
            std::make_exception_ptr(DbError(
                DbError::Kind::Failed, "the database rolled back a group of write transactions")));
    kept.clear();
}

void GroupCommitWriter::rollBackQuietly() noexcept {
    try {
        if (connection_.inTransaction()) {
            connection_.execute("ROLLBACK");
        }
    } catch (...) {
        // The transaction ended in the attempt.
    }
}

void GroupCommitWriter::answer(Job& job, const std::exception_ptr& error) {
    // The caller may return, and its job go, the moment the answer is in; the promise is moved
    // here first so that its shared state outlives the call that fulfils it.
    std::promise<void> outcome = std::move(job.outcome);
    if (error) {
        outcome.set_exception(error);
    } else {
        outcome.set_value();
    }
}

void GroupCommitWriter::failAll(std::vector<Job*>& jobs, const std::exception_ptr& error) {
    for (Job* job : jobs) {
        answer(*job, error);
    }
}

}  // namespace vesk::backend
