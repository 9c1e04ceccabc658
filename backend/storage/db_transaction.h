#pragma once

#include "storage/db_connection.h"

namespace vesk::backend {

// A write transaction: takes the write lock at the start (BEGIN IMMEDIATE), so two writers
// never deadlock on a lock upgrade; on PostgreSQL it runs SERIALIZABLE instead. Rolled back
// unless committed.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& connection) : connection_(connection) {
        connection_.execute("BEGIN IMMEDIATE");
    }
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    ~DbTransaction() {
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
    DbConnection& connection_;
    bool open_ = true;
};

}  // namespace vesk::backend
