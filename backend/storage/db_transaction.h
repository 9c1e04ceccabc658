#pragma once

#include "storage/db_connection.h"

namespace vesk::backend {

// How a write transaction keeps concurrent ones apart on PostgreSQL. SQLite has one writer at a
// time (BEGIN IMMEDIATE takes the write lock at the start, so two writers never deadlock on a
// lock upgrade), which is serializable whatever is asked.
enum class WriteIsolation {
    // No transaction around the body: each statement commits on its own. For a body whose
    // statements are each atomic and may stop after any of them (an upsert, a conditional
    // UPDATE), and which can be run again from the start.
    EachStatement,
    // Each statement sees what was committed before it; a row a statement writes stays locked
    // until the end. For a body whose reads that decide a write are the write's own WHERE, a
    // row lock or a unique constraint.
    ReadCommitted,
    // As if alone; the database may refuse the transaction for a conflict. For a body whose
    // write depends on a set of rows it read.
    Serializable,
};

// A write transaction, rolled back unless committed.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& connection,
                           WriteIsolation isolation = WriteIsolation::Serializable);
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    ~DbTransaction();

    void commit();

private:
    DbConnection& connection_;
    bool open_ = true;
};

}  // namespace vesk::backend
