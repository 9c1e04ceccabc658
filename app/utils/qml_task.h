#pragma once

#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QVariant>

namespace vesk {

// Hands `task` to QML for work whose failures nobody on the QML side handles: a failure goes to
// the top-level handler, as for work started and not awaited, and QML then receives
// `valueOnFailure`.
QCoro::QmlTask qmlTaskReportingFailures(QCoro::Task<QVariant> task, QVariant valueOnFailure = {});

}  // namespace vesk
