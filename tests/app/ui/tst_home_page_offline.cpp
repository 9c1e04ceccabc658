// The client started while its backend is down: every request is refused. The home page still
// comes up, finishes its start-up work, offers the access code and leads on, with nothing to
// show where the backend would have answered.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "tests/support/running_app.h"
#include "tests/support/tcp_probe_targets.h"

using vesk::testing::RefusingPort;
using vesk::testing::RunningApp;

class TestHomePageOffline : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pageComesUpAndWorksWithTheBackendDown();

private:
    RefusingPort backend_;
    std::unique_ptr<RunningApp> app_;
};

void TestHomePageOffline::initTestCase() {
    const std::string url = "http://127.0.0.1:" + std::to_string(backend_.port());
    app_ = std::make_unique<RunningApp>(RunningApp::Options{url, {}, {}});
}

void TestHomePageOffline::cleanupTestCase() {
    app_.reset();
}

void TestHomePageOffline::pageComesUpAndWorksWithTheBackendDown() {
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("vpnHomePage"));
    // The start-up work went through its failures to its last step, the code prompt.
    QTRY_VERIFY(app_->find(QStringLiteral("vpnHomePage"))->property("startUpFinished").toBool());
    QObject* prompt = app_->find(QStringLiteral("codeLoginDialog"));
    QVERIFY(prompt && prompt->property("visible").toBool());
    QMetaObject::invokeMethod(prompt, "close");
    QTRY_VERIFY(!prompt->property("visible").toBool());

    // No server could be fetched: the selector is empty, the page still draws and answers.
    QCOMPARE(app_->item(QStringLiteral("selectedServerName"))->property("text").toString(),
             QString());
    QSignalSpy frames(&app_->window(), &QQuickWindow::frameSwapped);
    app_->click(QStringLiteral("drawerButton"));
    QTRY_COMPARE(app_->item(QStringLiteral("homeDrawer"))->property("position").toReal(), 1.0);
    QVERIFY(!frames.isEmpty());
    app_->click(QStringLiteral("drawerLogIn"));
    QTRY_COMPARE(app_->currentPage(), QStringLiteral("signInPage"));
}

QTEST_MAIN(TestHomePageOffline)
#include "tst_home_page_offline.moc"
