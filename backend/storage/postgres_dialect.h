#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::backend {

// The backend writes each statement once, in SQLite's dialect; these rewrite it mechanically
// into the one PostgreSQL speaks.
struct PostgresStatementText {
    std::string sql;
    int parameterCount = 0;
    std::vector<bool> used;  // per parameter: whether the text names it (?3 alone leaves 1, 2)
};

// ? and ?N parameters become $N, LIKE becomes ILIKE (SQLite's LIKE ignores the case of ASCII
// letters), TOTAL becomes SUM, and the transaction openings get the isolation SQLite gives them:
// BEGIN reads one snapshot (REPEATABLE READ), BEGIN IMMEDIATE writes as if alone (SERIALIZABLE).
// Quoted text is left as it is.
PostgresStatementText postgresStatement(std::string_view sql);

// Column types of a schema step: INTEGER PRIMARY KEY becomes an identity column, INTEGER
// BIGINT, BLOB BYTEA, TEXT ... COLLATE NOCASE CITEXT; WITHOUT ROWID goes.
std::string postgresSchema(std::string_view ddl);

}  // namespace vesk::backend
