// A second start of the real program while a window runs on the same data folder: it hands its
// arguments over, the running window comes to the front, and the second start ends with 0.
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/desktop/instance_hand_over.h"
#include "app/desktop/main_window.h"
#include "host/platform/instance_lock.h"
#include "tests/support/running_app.h"
#include "tests/support/tcp_probe_targets.h"

using vesk::InstanceHandOver;
using vesk::testing::RunningApp;

namespace {

struct SecondStart {
    int exitCode = -1;
    QByteArray errors;
};

// The program started as a user would start it again: same home, same runtime folder. The
// event loop runs meanwhile, so that a host in this process can answer it.
SecondStart startAgain(const QStringList& arguments) {
    QProcess program;
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QStringLiteral(VESK_HOST_PROGRAM), arguments);
    if (!finished.wait(20000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            program.readAllStandardError()};
}

}  // namespace

class TestInstanceHandOver : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void secondStartBringsTheWindowToTheFrontAndEnds_data();
    void secondStartBringsTheWindowToTheFrontAndEnds();
    void silentHostLetsTheSecondStartFail();
    void socketLeftByAHostThatDiedIsReplaced();

private:
    QTemporaryDir runtime_;
    vesk::testing::RefusingPort backend_;
    std::unique_ptr<RunningApp> app_;
    QString folder_;
    std::unique_ptr<vesk::platform::InstanceLock> lock_;
};

void TestInstanceHandOver::initTestCase() {
    QVERIFY(QFile::setPermissions(runtime_.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    app_ = std::make_unique<RunningApp>(
        RunningApp::Options{"http://127.0.0.1:" + std::to_string(backend_.port()), {}, {}});
    // The folder the program takes for its data under this home, held as the first host
    // holds it.
    folder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(QDir().mkpath(folder_));
    lock_ = vesk::platform::InstanceLock::Acquire(folder_.toStdString());
    QVERIFY(lock_);
}

void TestInstanceHandOver::cleanupTestCase() {
    lock_.reset();
    app_.reset();
}

void TestInstanceHandOver::secondStartBringsTheWindowToTheFrontAndEnds_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("arguments") << QStringList{QStringLiteral("--one"), QStringLiteral("two words")};
}

void TestInstanceHandOver::secondStartBringsTheWindowToTheFrontAndEnds() {
    QFETCH(QStringList, arguments);
    InstanceHandOver handOver(folder_);
    QObject::connect(&handOver, &InstanceHandOver::arrived, [] { vesk::bringMainWindowToFront(); });
    QVERIFY(handOver.listen());
    QSignalSpy arrived(&handOver, &InstanceHandOver::arrived);

    QQuickWindow& window = app_->window();
    QCOMPARE(vesk::mainWindow(), &window);
    // Another window has the focus and the main one is hidden, as after closing it to the tray.
    QWindow other;
    other.show();
    other.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
    window.hide();

    const SecondStart second = startAgain(arguments);
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.errors.isEmpty(), second.errors.constData());
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.first().first().toStringList(), arguments);
    QTRY_VERIFY(window.isVisible());
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
}

void TestInstanceHandOver::silentHostLetsTheSecondStartFail() {
    // The lock is held, nobody listens: after its wait the second start says so and fails.
    const SecondStart second = startAgain({});
    QCOMPARE(second.exitCode, 3);
    QVERIFY2(second.errors.contains("already running but does not answer"),
             second.errors.constData());
}

void TestInstanceHandOver::socketLeftByAHostThatDiedIsReplaced() {
    const QString path = InstanceHandOver::socketName(folder_);
    QVERIFY(path.startsWith(runtime_.path()));
    QFile leftOver(path);
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    InstanceHandOver handOver(folder_);
    QVERIFY(handOver.listen());
    QSignalSpy arrived(&handOver, &InstanceHandOver::arrived);
    QCOMPARE(startAgain({QStringLiteral("--again")}).exitCode, 0);
    QCOMPARE(arrived.count(), 1);
}

QTEST_MAIN(TestInstanceHandOver)
#include "tst_instance_hand_over.moc"
