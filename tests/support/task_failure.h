#pragma once

#include <QString>

#include "app/utils/failure.h"
#include "tests/support/await_task.h"

namespace vesk::testing {

// Runs `task` to its end and gives the text form of what it raised; "" when it raised nothing.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (...) {
        return currentFailureText();
    }
    return {};
}

}  // namespace vesk::testing
