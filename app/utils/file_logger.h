#pragma once

#include <qcorotask.h>
#include <QString>

namespace vesk {

// The application log: one UTF-8 file per program start, named after the start time
// (<app data folder>/logs/app_YYYY-MM-DD_HH-MM-SS.log), one "[local time] message" line per
// `log` call. Process-wide. Both operations may be called from any thread, awaited or not: the
// lines are written one at a time in call order by a thread of the log's own, so no caller
// waits for the disk.
class FileLogger {
public:
    FileLogger() = delete;

    // Creates the folder and the file (a second start within the same second appends to the
    // first's file) and writes the start line. Never fails to its caller: a failure goes to the
    // debug print and leaves the log off until a later `init` succeeds. Returns at once while
    // another `init` runs or after one succeeded.
    static QCoro::Task<> init();

    // Queues one line; completes when it has been written. Lines logged before `init` has
    // succeeded are dropped. A failed write is reported on stderr alone: start-up routes the
    // debug print into this log, and a failing file must not feed on its own reports.
    static QCoro::Task<> log(QString message);

    // Blocks until every queued line is on disk: the last words before the process dies.
    static void waitUntilWritten();
};

}  // namespace vesk
