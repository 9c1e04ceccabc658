#pragma once

class QQmlEngine;

namespace vesk {

// Routes what would otherwise be lost into the application log:
// - every Qt message (qDebug and friends, hence the debug print) as a "DEBUG: " line, still
//   passed on to the console;
// - failures of work started and not awaited as "ZONE_ERROR: " lines;
// - an exception that escapes everything as an "UNCAUGHT_ERROR: " line, written before the
//   process ends.
void installErrorHooks();

// QML errors (load, binding, script) of `engine` as "QML_ERROR: " lines.
void routeQmlErrors(QQmlEngine& engine);

}  // namespace vesk
