#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "storage/sqlite_connection.h"

namespace vesk::backend {

// The one thread that writes. Request threads queue their write transactions and wait; the
// writer takes everything queued, runs each transaction inside its own savepoint of one outer
// transaction (the group) and ends the group with one COMMIT, so one flush makes many
// transactions durable. A transaction that fails rolls back to its savepoint and leaves the
// rest of its group alone. Each caller is answered only once its group's COMMIT has reached
// the disk. Nobody sleeps in SQLite's busy handler waiting for another writer of this process.
class GroupCommitWriter {
public:
    explicit GroupCommitWriter(const std::filesystem::path& file);
    GroupCommitWriter(const GroupCommitWriter&) = delete;
    GroupCommitWriter& operator=(const GroupCommitWriter&) = delete;
    ~GroupCommitWriter();

    // Runs `body` on the writer thread as one transaction; while it runs, every statement
    // through `requestConnection` goes to the writer's connection. Returns once the work is
    // durable; throws what `body` threw (nothing of it kept) or the group's COMMIT error.
    void run(DbConnection& requestConnection, const std::function<void()>& body);

private:
    struct Job {
        DbConnection* requestConnection;
        const std::function<void()>* body;
        std::promise<void> outcome;
    };

    void writeLoop();
    void writeGroup(std::vector<Job*>& group);
    void runInSavepoint(Job& job, std::vector<Job*>& kept);
    void rollBackQuietly() noexcept;
    static void answer(Job& job, const std::exception_ptr& error);
    static void failAll(std::vector<Job*>& jobs, const std::exception_ptr& error);

    SqliteConnection connection_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vesk::backend
