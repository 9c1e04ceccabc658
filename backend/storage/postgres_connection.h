#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "storage/db_connection.h"

struct pg_conn;
struct pg_result;

namespace vesk::backend {

// A connection to a PostgreSQL database named by a postgresql:// URL. Statements are
// translated from SQLite's dialect (postgres_dialect.h) and prepared on the server on their
// first run. A connection whose server went away reports broken() and is not used again.
class PostgresConnection : public DbConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;

    DbEngine engine() const override { return DbEngine::Postgres; }
    bool broken() const override;

protected:
    StatementCursor* cursorFor(std::string_view sql) override;
    void executeHere(const char* sql) override;
    int changesHere() const override { return changes_; }
    bool inTransactionHere() const override;

private:
    class Cursor;

    // Takes the result of a command; throws a DbError unless it succeeded.
    pg_result* checked(pg_result* result);

    pg_conn* connection_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Cursor>> cache_;
    int preparedCount_ = 0;
    int changes_ = 0;
};

}  // namespace vesk::backend
