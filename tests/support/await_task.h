#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <qcorotask.h>

namespace vesk::testing {

// Longer than any wait the code under test makes on its own (the 30 s request limit), short of
// CTest's limit for a whole test program.
inline constexpr std::chrono::seconds kTaskDeadline{90};

// Runs `task` to its end in a local event loop and hands back its value, or rethrows its
// exception. A task still unfinished at `deadline` fails the test with an exception naming the
// wait, instead of hanging the suite. (QCoro::waitFor alone never returns when the task raises.)
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = kTaskDeadline) {
    struct Outcome {
        QEventLoop loop;
        bool finished = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    };
    const auto outcome = std::make_shared<Outcome>();
    // The runner keeps the outcome alive through its own copy: a task abandoned at the deadline
    // may still finish later, after this call has returned.
    auto runner = [](QCoro::Task<T> awaited, std::shared_ptr<Outcome> into) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await awaited;
            else
                into->value.emplace(co_await awaited);
        } catch (...) {
            into->error = std::current_exception();
        }
        into->finished = true;
        into->loop.quit();
    }(std::move(task), outcome);
    if (!outcome->finished) {
        QTimer::singleShot(deadline, &outcome->loop, &QEventLoop::quit);
        outcome->loop.exec();
    }
    if (!outcome->finished)
        throw std::runtime_error("the awaited task did not finish within " +
                                 std::to_string(deadline.count()) + " ms");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

}  // namespace vesk::testing
