#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "storage/db_statement.h"

namespace vesk::backend {

class GroupCommitWriter;

// The database engines the backend speaks to.
enum class DbEngine { Sqlite, Postgres };

// The engine a database location names: a postgresql:// (or postgres://) URL, else a SQLite
// file path.
DbEngine engineOf(const std::string& location);

// One connection to the database, used by one thread at a time. Statements are written once,
// in SQLite's dialect with ? parameters; an engine that speaks another dialect translates them
// when it prepares them. Prepared statements are kept, so a hot query costs no parsing after
// its first use.
class DbConnection {
public:
    DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;
    virtual ~DbConnection() = default;

    // Connects to the database `location` names (see engineOf).
    static std::unique_ptr<DbConnection> open(const std::string& location);

    virtual DbEngine engine() const = 0;

    // A statement for `sql`; the cached one when it is free, else a fresh one-off.
    DbStatement prepare(std::string_view sql) {
        return routedTo_ ? routedTo_->prepare(sql) : DbStatement(cursorFor(sql));
    }
    // Runs SQL without parameters (schema changes, transaction control); may hold several
    // statements.
    void execute(const char* sql) { routedTo_ ? routedTo_->execute(sql) : executeHere(sql); }
    // Rows the last INSERT, UPDATE or DELETE changed.
    int changes() const { return routedTo_ ? routedTo_->changes() : changesHere(); }
    // False between statements outside any transaction.
    bool inTransaction() const {
        return routedTo_ ? routedTo_->inTransaction() : inTransactionHere();
    }
    // True when the connection can no longer be used (its server went away); a pool drops it.
    virtual bool broken() const { return false; }

    // The writer that write transactions on this connection join, if any.
    GroupCommitWriter* groupWriter() const { return groupWriter_; }
    void setGroupWriter(GroupCommitWriter* writer) { groupWriter_ = writer; }
    // While set, every statement runs on `other` instead (a write transaction in progress).
    void routeTo(DbConnection* other) { routedTo_ = other; }

protected:
    virtual StatementCursor* cursorFor(std::string_view sql) = 0;
    virtual void executeHere(const char* sql) = 0;
    virtual int changesHere() const = 0;
    virtual bool inTransactionHere() const = 0;

private:
    GroupCommitWriter* groupWriter_ = nullptr;
    DbConnection* routedTo_ = nullptr;
};

}  // namespace vesk::backend
