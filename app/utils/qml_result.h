#pragma once

#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QString>
#include <QVariant>

#include <optional>

namespace vesk {

// Hands `task` to QML. QmlTask.then() has no failure path, so the task never fails there: it
// resolves with {"ok": true, "value": result} or {"ok": false, "error": the failure's text}.
// This is the one shape of everything QML awaits.
QCoro::QmlTask qmlResult(QCoro::Task<QVariant> task);

// The same for work without a value, and for a yes-or-no answer.
QCoro::QmlTask qmlResult(QCoro::Task<> task);
QCoro::QmlTask qmlResult(QCoro::Task<bool> task);

// The same for operations that answer their failure as text instead of raising it (the
// sign-in family): an answered text resolves as {"ok": false, "error": text}.
QCoro::QmlTask qmlResult(QCoro::Task<std::optional<QString>> task);

}  // namespace vesk
