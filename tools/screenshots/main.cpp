// Renders the home page, the drawer, the code prompt, the server screen and the split-tunnelling
// settings in the light and the dark theme and in every interface language to PNG files: the
// client against a local backend with the demo data (free, paid and locked servers with flags and
// usage; a demo account).
//
//   vesk_screenshots OUTPUT_FOLDER
//
// Run it on a real display server (scripts/screenshots starts one under xvfb-run): the
// offscreen platform draws no shadows under Material's raised surfaces.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <functional>
#include <stdexcept>

#include "app/shared_state.h"
#include "app/theme/theme_controller.h"
#include "tests/support/backend_process.h"
#include "tests/support/running_app.h"

using vesk::ThemeController;
using vesk::testing::BackendProcess;
using vesk::testing::RunningApp;

namespace {

const char* const kLanguages[] = {"en", "ar", "fa", "ru"};

struct Look {
    const char* name;
    ThemeController::ThemeMode mode;
};
const Look kLooks[] = {{"light", ThemeController::ThemeMode::Light},
                       {"dark", ThemeController::ThemeMode::Dark}};

void require(bool condition, const char* what);

class Photographer {
public:
    Photographer(RunningApp& app, QDir folder) : app_(app), folder_(std::move(folder)) {}

    // One picture of the window as it is now, per look and language.
    void shoot(const QString& scene) {
        ThemeController& theme = ThemeController::instance();
        for (const Look& look : kLooks) {
            theme.setThemeMode(look.mode);
            for (const char* language : kLanguages) {
                theme.changeLanguage(QString::fromLatin1(language));
                // Transitions of colours and sizes come to rest.
                QTest::qWait(400);
                app_.settleFrames();
                const QString file = folder_.filePath(
                    QStringLiteral("%1_%2_%3.png").arg(scene, language, look.name));
                require(app_.window().grabWindow().save(file), "cannot write a picture");
                std::printf("%s\n", qPrintable(file));
            }
        }
        theme.changeLanguage(QStringLiteral("en"));
        theme.setThemeMode(ThemeController::ThemeMode::Light);
    }

private:
    RunningApp& app_;
    QDir folder_;
};

// Thrown, so that the backend and the client are taken down on the way out.
void require(bool condition, const char* what) {
    if (!condition)
        throw std::runtime_error(what);
}

bool flag(RunningApp& app, const char* expression) {
    return app.evaluate(QString::fromLatin1(expression)).toBool();
}

// Opens the split-tunnelling page from the home page and waits until it shows what is stored.
QObject* openSettings(RunningApp& app) {
    app.click(QStringLiteral("settingsButton"));
    QObject* controller = nullptr;
    require(RunningApp::waitFor([&] {
                controller = app.find(QStringLiteral("settingsController"));
                return controller && !controller->property("loading").toBool() &&
                       !app.find(QStringLiteral("stack"))->property("busy").toBool();
            }),
            "the settings page did not load");
    return controller;
}

void closeSettings(RunningApp& app) {
    app.click(QStringLiteral("backButton"));
    require(RunningApp::waitFor([&] { return app.currentPage() == QStringLiteral("vpnHomePage"); }),
            "the settings page did not close");
}

// The split-tunnelling page: empty, with programs (in the full and the smallest window), the
// installed applications to pick from and the file chooser.
void shootSettings(RunningApp& app, Photographer& photographer) {
    openSettings(app);
    photographer.shoot(QStringLiteral("settings_empty"));
    closeSettings(app);

    // Programs every machine that builds this has.
    app.state().preferences().setString(QStringLiteral("apps_filter_mode"),
                                        QStringLiteral("disallow"));
    app.state().preferences().setStringList(
        QStringLiteral("selected_apps"),
        {QStringLiteral("/usr/bin/curl"), QStringLiteral("/usr/bin/cmake"),
         QStringLiteral("/usr/lib/qt6/libexec/qmlcachegen")});
    QObject* controller = openSettings(app);
    QMetaObject::invokeMethod(controller, "addExecutable",
                              Q_ARG(QString, QStringLiteral("/usr/bin/ninja")));
    photographer.shoot(QStringLiteral("settings_apps"));

    const QSize full = app.window().size();
    app.window().resize(360, 560);
    photographer.shoot(QStringLiteral("settings_apps_small"));
    app.window().resize(full);

    app.click(QStringLiteral("installedAppsButton"));
    require(RunningApp::waitFor([&] {
                QObject* list = app.find(QStringLiteral("installedAppsList"));
                return list && list->property("count").toInt() > 0;
            }),
            "no installed applications were listed");
    photographer.shoot(QStringLiteral("settings_installed_apps"));
    QObject* installedApps = app.find(QStringLiteral("installedAppsDialog"));
    QMetaObject::invokeMethod(installedApps, "close");
    RunningApp::waitFor([&] { return !installedApps->property("visible").toBool(); });

    app.click(QStringLiteral("browseButton"));
    require(RunningApp::waitFor([&] { return app.find(QStringLiteral("executableFolder")); }),
            "the file chooser did not open");
    app.find(QStringLiteral("executableFolder"))
        ->setProperty("path", QStringLiteral("/usr/lib/qt6"));
    photographer.shoot(QStringLiteral("settings_file_chooser"));
}

void takeAll(const QDir& folder) {
    BackendProcess backend;
    RunningApp app({backend.baseUrl(), {}, {}});
    Photographer photographer(app, folder);

    // A first start without an account offers the access code.
    require(RunningApp::waitFor([&] {
                QObject* dialog = app.find(QStringLiteral("codeLoginDialog"));
                return dialog && dialog->property("opened").toBool();
            }),
            "the code prompt did not appear");
    photographer.shoot(QStringLiteral("code_prompt"));

    // Signed in as the demo account from here on.
    app.evaluate(QStringLiteral("AuthProvider.signinQml('demo@example.com', '%1', true)")
                     .arg(QString::fromStdString(backend.setup().demoPassword)));
    require(RunningApp::waitFor([&] { return flag(app, "AuthProvider.isAuthenticated"); }),
            "the demo account did not sign in");
    QMetaObject::invokeMethod(app.find(QStringLiteral("codeLoginDialog")), "close");
    app.restartFromRoot();
    require(RunningApp::waitFor([&] {
                QObject* home = app.find(QStringLiteral("vpnHomePage"));
                return home && home->property("startUpFinished").toBool() &&
                       flag(app, "VpnProvider.selectedServer !== null");
            }),
            "the home page did not finish its start-up");
    photographer.shoot(QStringLiteral("home"));

    QQuickItem* drawer = app.item(QStringLiteral("homeDrawer"));
    QMetaObject::invokeMethod(drawer, "open");
    require(RunningApp::waitFor([&] { return drawer->property("position").toReal() == 1.0; }),
            "the drawer did not open");
    photographer.shoot(QStringLiteral("drawer"));
    QMetaObject::invokeMethod(drawer, "close");
    RunningApp::waitFor([&] { return !drawer->isVisible(); });

    app.click(QStringLiteral("changeServerButton"));
    require(RunningApp::waitFor([&] {
                QObject* list = app.find(QStringLiteral("serverList"));
                return list && list->property("visible").toBool() &&
                       list->property("count").toInt() > 0;
            }),
            "the server screen did not load");
    photographer.shoot(QStringLiteral("servers"));
    app.evaluate(QStringLiteral("AppNavigation.stack.pop()"));
    require(RunningApp::waitFor([&] { return app.currentPage() == QStringLiteral("vpnHomePage"); }),
            "the server screen did not close");

    shootSettings(app, photographer);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesk_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    require(folder.mkpath(QStringLiteral(".")), "cannot create the output folder");

    try {
        takeAll(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
