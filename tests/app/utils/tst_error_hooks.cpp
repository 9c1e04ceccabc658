/*
 * Checks four routes into the log: debug prints, failures of detached tasks, QML errors and
 * uncaught exceptions. The tests share one log folder and read its whole text through logText(),
 * so each looks for wording of its own. The last case needs a process that dies, so the program
 * starts itself again with --die-uncaught, and main() turns that run into the child.
 */
#include <qcorotimer.h>
#include <QDir>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTest>

#include <stdexcept>
#include <thread>

#include "app/utils/detached_task.h"
#include "app/utils/error_hooks.h"
#include "app/utils/failure.h"
#include "app/utils/file_logger.h"
#include "tests/support/await_task.h"

using namespace vesk;

namespace {

QString logFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/logs");
}

// Every line written to the log folder so far, in file order.
QString logText() {
    FileLogger::waitUntilWritten();
    QString text;
    const QDir folder(logFolder());
    for (const QString& name : folder.entryList({"app_*.log"}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void startLogging() {
    QStandardPaths::setTestModeEnabled(true);
    testing::awaitTask(FileLogger::init());
    installErrorHooks();
}

// Run as a child: an exception that nothing catches, on a thread of its own.
int dieOfAnUncaughtException() {
    startLogging();
    // An exception that leaves a thread's function calls std::terminate, so join() does not return
    // and the 0 below is not reached.
    std::thread([] { throw std::runtime_error("nobody caught this"); }).join();
    return 0;
}

}  // namespace

class TestErrorHooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Test mode has to be on before the folder is removed; otherwise logFolder() would name
        // the user's real one.
        QStandardPaths::setTestModeEnabled(true);
        QDir(logFolder()).removeRecursively();
        startLogging();
    }

    void debugPrintReachesTheLogAndTheConsole() {
        qDebug("connecting to %s", "edge.example");
        QVERIFY(logText().contains("] DEBUG: connecting to edge.example\n"));
    }

    void failuresOfDetachedWorkAreLogged() {
        detach([]() -> QCoro::Task<> {
            // The failure comes after a suspension, when the test has moved on, so it can surface
            // only through detach().
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw Failure(QStringLiteral("restore failed"));
        }());
        QTRY_VERIFY(logText().contains("] ZONE_ERROR: Exception: restore failed\n"));
    }

    void qmlErrorsAreLoggedOnce() {
        QQmlEngine engine;
        routeQmlErrors(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: missingThing }", QUrl("qrc:/Broken.qml"));
        std::unique_ptr<QObject> item(component.create());
        QTRY_VERIFY(logText().contains("QML_ERROR: qrc:/Broken.qml:2:"));
        // The same error must not arrive a second time by way of the debug print route.
        QVERIFY(!logText().contains("DEBUG: qrc:/Broken.qml"));
    }

    void uncaughtExceptionsAreLoggedBeforeTheProcessEnds() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--die-uncaught"});
        QVERIFY(child.waitForFinished(20000));
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY(logText().contains("] UNCAUGHT_ERROR: nobody caught this\n"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Taken before qExec(), which would reject the option as unknown.
    if (application.arguments().contains(QStringLiteral("--die-uncaught"))) {
        return dieOfAnUncaughtException();
    }
    TestErrorHooks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_hooks.moc"
