#pragma once

#include <functional>

#include <qcorotask.h>
#include <QString>

namespace vesk {

// Receives the text form of failures of work that was started and not awaited. Start-up
// points it at the application log; until then failures go to the console.
void setZoneErrorHandler(std::function<void(const QString& failureText)> handler);
void reportZoneError(const QString& failureText);

// Lets `task` run on without awaiting it; a failure it raises is reported, never lost.
void detach(QCoro::Task<> task);

}  // namespace vesk
