#pragma once

#include <string>

#include "storage/db_connection.h"

namespace vesk::backend {

// Brings a database up to the current schema. Each step runs once, in its own transaction; the
// schema version is kept in SQLite's user_version, or in PostgreSQL's table schema_version.
class SchemaMigrations {
public:
    // Migrates the database `location` names (see engineOf). A SQLite file (and its folder) is
    // created when missing and switched to WAL.
    static void prepare(const std::string& location);
    static void apply(DbConnection& connection);
    static int latestVersion();
};

}  // namespace vesk::backend
