/*
 * Feeds stray Qt messages, failures of detached tasks, uncaught exceptions and QML warnings to
 * FileLogger, each under its own prefix. Lines are queued and written by the log's own thread, so
 * the two paths that end in an abort wait for that queue first. Until FileLogger::init() has
 * succeeded the log drops these lines.
 */
#include "app/utils/error_hooks.h"

#include <QQmlEngine>
#include <QQmlError>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/file_logger.h"

namespace vesk {
namespace {

// The handler that was in place before logAndForward; null until installErrorHooks() has stored
// it, hence the test before forwarding.
QtMessageHandler consoleHandler = nullptr;

void logAndForward(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    FileLogger::log(QStringLiteral("DEBUG: ") + message);
    if (consoleHandler)
        consoleHandler(type, context, message);
    // Qt aborts after a fatal message: its line must reach the disk first.
    if (type == QtFatalMsg)
        FileLogger::waitUntilWritten();
}

void logUncaughtAndAbort() {
    // Terminate can also come without an exception, as when a joinable std::thread is destroyed;
    // currentFailureText() has nothing to rethrow then.
    const QString text =
        std::current_exception() ? currentFailureText() : QStringLiteral("terminate called");
    FileLogger::log(QStringLiteral("UNCAUGHT_ERROR: ") + text);
    FileLogger::waitUntilWritten();
    std::abort();
}

}  // namespace

void installErrorHooks() {
    setZoneErrorHandler([](const QString& failureText) {
        FileLogger::log(QStringLiteral("ZONE_ERROR: ") + failureText);
    });
    std::set_terminate(logUncaughtAndAbort);
    // Install once: a second call would make logAndForward its own forwarding target and recurse
    // endlessly.
    consoleHandler = qInstallMessageHandler(logAndForward);
}

void routeQmlErrors(QQmlEngine& engine) {
    // Printed here rather than by the engine, so that they are not logged twice.
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            const QString text = error.toString();
            std::fprintf(stderr, "%s\n", qPrintable(text));
            FileLogger::log(QStringLiteral("QML_ERROR: ") + text);
        }
    });
}

}  // namespace vesk
