/*
 * Drives a running app through its own QML objects and saves window pictures of a scene. The wait
 * helpers poll until the app reaches a known state and throw through `require` on a timeout, so a
 * scene waits first and shoots afterwards. `Photographer` then changes the shared
 * `ThemeController`, which is why it sets a fixed look and language again at the end.
 */
#include "tools/screenshots/scene_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <stdexcept>

#include "app/theme/theme_controller.h"
#include "tests/support/running_app.h"

namespace vesk::screenshots {

using testing::RunningApp;

namespace {

struct Look {
    const char* name;
    ThemeController::ThemeMode mode;
};
const Look kLooks[] = {{"light", ThemeController::ThemeMode::Light},
                       {"dark", ThemeController::ThemeMode::Dark}};

const char* const kLanguages[] = {"en", "ar", "fa", "ru"};

}  // namespace

void require(bool condition, const char* what) {
    if (!condition)
        throw std::runtime_error(what);
}

bool flag(RunningApp& app, const char* expression) {
    return app.evaluate(QString::fromLatin1(expression)).toBool();
}

void waitForHomePage(RunningApp& app) {
    require(RunningApp::waitFor(
                [&] {
                    QObject* home = app.find(QStringLiteral("vpnHomePage"));
                    // Null until the page exists, and a missing property reads as false, so both
                    // cases just keep the poll going.
                    return home && home->property("startUpFinished").toBool();
                },
                60000),
            "the home page did not finish its start-up");
    if (QObject* prompt = app.find(QStringLiteral("codeLoginDialog"))) {
        QMetaObject::invokeMethod(prompt, "close");
        RunningApp::waitFor([prompt] { return !prompt->property("visible").toBool(); });
    }
}

void waitForPage(RunningApp& app, const QString& page) {
    require(RunningApp::waitFor(
                [&] {
                    // The name is compared first, so the stack is looked up only once the wanted
                    // page is current; `busy` then holds the wait until the transition ends.
                    return app.currentPage() == page &&
                           !app.find(QStringLiteral("stack"))->property("busy").toBool();
                },
                20000),
            qPrintable(QStringLiteral("the page %1 did not open").arg(page)));
}

void keepMessages(RunningApp& app) {
    // The product is 86,400,000, which still fits a 32-bit int.
    app.evaluate(QStringLiteral("AppNavigation.messenger.displayTime = 24 * 3600 * 1000"));
}

void dismissMessage(RunningApp& app) {
    app.evaluate(QStringLiteral("AppNavigation.messenger.dismiss()"));
}

void Photographer::shoot(const QString& scene, const std::function<void()>& prepare) {
    ThemeController& theme = ThemeController::instance();
    // Two looks times four languages give eight pictures per call, and `prepare` runs eight times,
    // so it must be repeatable.
    for (const Look& look : kLooks) {
        theme.setThemeMode(look.mode);
        for (const char* language : kLanguages) {
            theme.changeLanguage(QString::fromLatin1(language));
            if (prepare)
                prepare();
            // Transitions of colours and sizes come to rest.
            QTest::qWait(400);
            app_.settleFrames();
            // Scene "home" in Arabic and dark becomes home_ar_dark.png; a repeated scene name
            // overwrites the earlier pictures.
            const QString file =
                folder_.filePath(QStringLiteral("%1_%2_%3.png").arg(scene, language, look.name));
            // `save` does not create directories, so the folder must already exist.
            require(app_.window().grabWindow().save(file), "cannot write a picture");
            std::printf("%s\n", qPrintable(file));
        }
    }
    // Ends in English and light whatever was set before the call.
    theme.changeLanguage(QStringLiteral("en"));
    theme.setThemeMode(ThemeController::ThemeMode::Light);
}

void Photographer::shootSmallest(const QString& scene, const std::function<void()>& prepare) {
    QQuickWindow& window = app_.window();
    // Read before the resize, as it is the only record of the size to return to.
    const QSize normal = window.size();
    window.resize(window.minimumSize());
    app_.settleFrames();
    shoot(scene, prepare);
    window.resize(normal);
    app_.settleFrames();
}

}  // namespace vesk::screenshots
