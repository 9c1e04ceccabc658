/*
 * Chooses the engine from the location's prefix and opens the matching connection type.
 */
#include "storage/db_connection.h"

#include "storage/postgres_connection.h"
#include "storage/sqlite_connection.h"

namespace vesk::backend {

DbEngine engineOf(const std::string& location) {
    const auto startsWith = [&location](std::string_view prefix) {
        return location.compare(0, prefix.size(), prefix) == 0;
    };
    return startsWith("postgresql://") || startsWith("postgres://") ? DbEngine::Postgres
                                                                    : DbEngine::Sqlite;
}

std::unique_ptr<DbConnection> DbConnection::open(const std::string& location) {
    if (engineOf(location) == DbEngine::Postgres) {
        return std::make_unique<PostgresConnection>(location);
    }
    return std::make_unique<SqliteConnection>(location);
}

}  // namespace vesk::backend
