#pragma once

#include <optional>
#include <type_traits>

#include "storage/db_error.h"
#include "storage/db_transaction.h"
#include "storage/group_commit_writer.h"

namespace vesk::backend {

// How often a transaction that lost to a concurrent one is run again before its caller hears
// of the conflict. Each round lets at least one of the contenders through.
inline constexpr int kWriteTransactionAttempts = 64;

// Runs `body` as one write transaction on `db` and answers what it returns, once the work is
// durable. A SQLite connection of the server's pool hands it to the pool's group-commit writer
// (the body then runs on the writer thread, with every statement through `db` going to the
// writer's connection); any other connection runs it in place, and runs it again from the
// start when the database refused it for a conflict with a concurrent transaction (only
// PostgreSQL's SERIALIZABLE transactions do that; `body` must then do nothing but database
// work). What `body` throws rolls its work back and reaches the caller.
template <typename Body>
auto inWriteTransaction(DbConnection& db, Body&& body) -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    if (GroupCommitWriter* writer = db.groupWriter()) {
        if constexpr (std::is_void_v<Result>) {
            writer->run(db, body);
        } else {
            std::optional<Result> result;
            writer->run(db, [&] { result.emplace(body()); });
            return std::move(*result);
        }
    } else {
        for (int attempt = 1;; ++attempt) {
            try {
                DbTransaction transaction(db);
                if constexpr (std::is_void_v<Result>) {
                    body();
                    transaction.commit();
                    return;
                } else {
                    Result result = body();
                    transaction.commit();
                    return result;
                }
            } catch (const DbError& error) {
                if (error.kind() != DbError::Kind::Conflict ||
                    attempt == kWriteTransactionAttempts) {
                    throw;
                }
            }
        }
    }
}

}  // namespace vesk::backend
