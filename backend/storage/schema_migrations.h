#pragma once

#include <filesystem>

#include "storage/sqlite_connection.h"

namespace vesk::backend {

// Brings a database file up to the current schema. Each step runs once, in its own
// transaction; the schema version is kept in SQLite's user_version.
class SchemaMigrations {
public:
    // Creates the file (and its folder) when missing, switches it to WAL and migrates it.
    static void prepare(const std::filesystem::path& file);
    static void apply(SqliteConnection& connection);
    static int latestVersion();
};

}  // namespace vesk::backend
