#pragma once

#include <optional>
#include <type_traits>

#include "storage/db_error.h"
#include "storage/db_transaction.h"
#include "storage/group_commit_writer.h"

namespace vesk::backend {

// How often a transaction that lost to a concurrent one is run before its caller hears of the
// conflict. Conflicts are rare once transactions run at the isolation they need; a few tries,
// spaced out, get through the ones there are without piling up behind a hot row.
inline constexpr int kWriteTransactionAttempts = 5;

// Sleeps before attempt `attempt` + 1: a random time up to a bound that doubles with each
// attempt, so the losers of one conflict do not meet again at once.
void backOffAfterConflict(int attempt);

// Runs `body` as one write transaction on `db` and answers what it returns, once the work is
// durable. A SQLite connection of the server's pool hands it to the pool's group-commit writer
// (the body then runs on the writer thread, with every statement through `db` going to the
// writer's connection); any other connection runs it in place at `isolation`, and runs it
// again from the start when the database refused it for a conflict with a concurrent
// transaction (a serialization failure or a deadlock; `body` must then do nothing but
// database work). What `body` throws rolls its work back and reaches the caller.
template <typename Body>
auto inWriteTransaction(DbConnection& db, WriteIsolation isolation, Body&& body)
    -> std::invoke_result_t<Body&> {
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
                if (isolation == WriteIsolation::EachStatement &&
                    db.engine() == DbEngine::Postgres) {
                    return body();
                }
                DbTransaction transaction(db, isolation);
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
            backOffAfterConflict(attempt);
        }
    }
}

// A body whose reads decide its writes as a whole: SERIALIZABLE on PostgreSQL.
template <typename Body>
auto inWriteTransaction(DbConnection& db, Body&& body) -> std::invoke_result_t<Body&> {
    return inWriteTransaction(db, WriteIsolation::Serializable, std::forward<Body>(body));
}

}  // namespace vesk::backend
