#include "storage/db_transaction.h"

namespace vesk::backend {

namespace {

const char* beginFor(DbEngine engine, WriteIsolation isolation) {
    if (engine == DbEngine::Sqlite) {
        return "BEGIN IMMEDIATE";
    }
    return isolation == WriteIsolation::Serializable ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                                     : "BEGIN ISOLATION LEVEL READ COMMITTED";
}

}  // namespace

DbTransaction::DbTransaction(DbConnection& connection, WriteIsolation isolation)
    : connection_(connection) {
    connection_.execute(beginFor(connection_.engine(), isolation));
}

DbTransaction::~DbTransaction() {
    // A COMMIT that failed has ended the transaction on PostgreSQL; SQLite keeps it open when
    // the COMMIT was only refused for a lock, and then it is rolled back here.
    if (open_ && connection_.inTransaction()) {
        try {
            connection_.execute("ROLLBACK");
        } catch (...) {
            // The connection ended the transaction itself.
        }
    }
}

void DbTransaction::commit() {
    connection_.execute("COMMIT");
    open_ = false;
}

}  // namespace vesk::backend
