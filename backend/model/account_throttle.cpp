#include "model/account_throttle.h"

#include <algorithm>

#include "storage/write_transaction.h"

namespace vesk::backend {

namespace {

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::optional<std::chrono::seconds> AccountThrottle::take(const std::string& email) {
    // A generic cell rate: each attempt moves the key's `not_before` on by one interval; an
    // attempt is allowed while `not_before` lies no further ahead than the burst allows.
    const std::int64_t interval = std::max<std::int64_t>(1, rule_.period.count() / rule_.attempts);
    const std::int64_t burst = interval * (rule_.attempts - 1);
    const std::int64_t now = nowMilliseconds();
    const auto waitMs = inWriteTransaction(db_, [&]() -> std::int64_t {
        // Keys whose bucket is full again tell nothing: drop them so the table stays small.
        db_.prepare("DELETE FROM account_throttle WHERE not_before < ?").bind(now).run();
        db_.prepare(
               "INSERT INTO account_throttle (email, not_before) VALUES (?, ?) "
               "ON CONFLICT (email) DO UPDATE SET not_before = "
               "(CASE WHEN account_throttle.not_before > ? THEN account_throttle.not_before "
               "ELSE ? END) + ? "
               "WHERE account_throttle.not_before <= ?")
            .bind(email, now + interval, now, now, interval, now + burst)
            .run();
        if (db_.changes() > 0) {
            return 0;
        }
        auto current = db_.prepare("SELECT not_before FROM account_throttle WHERE email = ?");
        current.bind(email);
        return current.step() ? std::max<std::int64_t>(1, current.integer(0) - burst - now) : 1;
    });
    if (waitMs == 0) {
        return std::nullopt;
    }
    return std::chrono::seconds((waitMs + 999) / 1000);
}

}  // namespace vesk::backend
