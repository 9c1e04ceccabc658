#pragma once

#include <exception>
#include <optional>
#include <type_traits>

#include <qcorotask.h>

namespace vesk::testing {

// Runs `task` to its end in a local event loop and hands back its value, or rethrows its
// exception. (QCoro::waitFor alone never returns when the task raises.)
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                co_await task;
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                value.emplace(co_await task);
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

}  // namespace vesk::testing
