#pragma once

#include <optional>
#include <type_traits>

#include "storage/group_commit_writer.h"
#include "storage/sqlite_transaction.h"

namespace vesk::backend {

// Runs `body` as one write transaction on `db` and answers what it returns, once the work is
// durable. A connection of the server's pool hands it to the pool's group-commit writer (the
// body then runs on the writer thread, with every statement through `db` going to the
// writer's connection); any other connection runs it in place. What `body` throws rolls its
// work back and reaches the caller.
template <typename Body>
auto inWriteTransaction(SqliteConnection& db, Body&& body) -> std::invoke_result_t<Body&> {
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
        SqliteTransaction transaction(db);
        if constexpr (std::is_void_v<Result>) {
            body();
            transaction.commit();
        } else {
            Result result = body();
            transaction.commit();
            return result;
        }
    }
}

}  // namespace vesk::backend
