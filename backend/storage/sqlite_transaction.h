#pragma once

#include "storage/sqlite_connection.h"

namespace vesk::backend {

// A write transaction: takes the write lock at the start (BEGIN IMMEDIATE), so two writers
// never deadlock on a lock upgrade. Rolled back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
        connection_.execute("BEGIN IMMEDIATE");
    }
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction() {
        if (open_) {
            try {
                connection_.execute("ROLLBACK");
            } catch (...) {
                // The connection already ended the transaction itself.
            }
        }
    }

    void commit() {
        connection_.execute("COMMIT");
        open_ = false;
    }

private:
    SqliteConnection& connection_;
    bool open_ = true;
};

}  // namespace vesk::backend
