/*
 * Awaits the task in a wrapper coroutine that catches its exception, reports the text and then
 * completes with the fallback value, so QML gets a result either way.
 */
#include "app/utils/qml_task.h"

#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

QCoro::Task<QVariant> reportingFailures(QCoro::Task<QVariant> task, QVariant valueOnFailure) {
    try {
        co_return co_await task;
    } catch (...) {
        reportZoneError(currentFailureText());
    }
    co_return valueOnFailure;
}

}  // namespace

QCoro::QmlTask qmlTaskReportingFailures(QCoro::Task<QVariant> task, QVariant valueOnFailure) {
    return reportingFailures(std::move(task), std::move(valueOnFailure));
}

}  // namespace vesk
