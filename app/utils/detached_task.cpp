#include "app/utils/detached_task.h"

#include <QDebug>

#include "app/utils/failure.h"

namespace vesk {
namespace {

std::function<void(const QString&)>& zoneErrorHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

QCoro::Task<> runReportingFailures(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (...) {
        reportZoneError(currentFailureText());
    }
}

}  // namespace

void setZoneErrorHandler(std::function<void(const QString&)> handler) {
    zoneErrorHandler() = std::move(handler);
}

void reportZoneError(const QString& failureText) {
    if (zoneErrorHandler()) {
        zoneErrorHandler()(failureText);
    } else {
        qWarning().noquote() << "ZONE_ERROR:" << failureText;
    }
}

void detach(QCoro::Task<> task) {
    // The wrapper runs to its end on its own; dropping its handle does not cancel it.
    runReportingFailures(std::move(task));
}

}  // namespace vesk
