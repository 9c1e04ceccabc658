#pragma once

#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QVariant>

namespace vesk {

// Hands `task` to QML. QmlTask.then() has no failure path, so the task never fails there: it
// resolves with {"ok": true, "value": result} or {"ok": false, "error": the failure's text}.
QCoro::QmlTask qmlResult(QCoro::Task<QVariant> task);

}  // namespace vesk
