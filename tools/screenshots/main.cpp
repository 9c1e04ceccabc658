// Renders the home page, the drawer, the code prompt, the server screen, the split-tunnelling
// settings and the administration console (its frame, each page and each dialog) in the light
// and the dark theme and in every interface language to PNG files: the client against a local
// backend with the demo data (free, paid and locked servers with flags and usage; a demo account;
// an administrator). Also the states a user meets when things go wrong or change: a connect that
// failed (no helper service), the home page and server screen at the smallest window size, the
// backend out of reach, the server screen while connected (stand-in core and helper service) and
// the home page once that core has died.
// The account screens (signing in and up, the plans, the account page) are in account_scenes.
//
//   vesk_screenshots OUTPUT_FOLDER [SCENE...]   (SCENE: main, unreachable, connected, account,
//                                              account-failure, account-offline; all when none
//                                              is named)
//
// Run it on a real display server (scripts/screenshots starts one under xvfb-run): the
// offscreen platform draws no shadows under Material's raised surfaces.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <signal.h>

#include <cstdio>
#include <stdexcept>

#include "app/model/admin_audit_log.h"
#include "app/model/admin_device.h"
#include "app/shared_state.h"
#include "host/native/core_record.h"
#include "tests/support/backend_process.h"
#include "tests/support/running_app.h"
#include "tests/support/standins.h"
#include "tests/support/tcp_probe_targets.h"
#include "tools/screenshots/account_scenes.h"
#include "tools/screenshots/scene_support.h"

using namespace vesk::screenshots;
using vesk::testing::BackendProcess;
using vesk::testing::RefusingPort;
using vesk::testing::RunningApp;
using vesk::testing::StandinService;
using vesk::testing::TempFolder;

namespace {

// The page of the console's tab `index` once its list has loaded.
QObject* openAdminTab(RunningApp& app, int index) {
    app.item(QStringLiteral("adminHomePage"))->setProperty("selectedIndex", index);
    QObject* page = nullptr;
    require(RunningApp::waitFor([&] {
                page = app.item(QStringLiteral("adminBody"))->property("item").value<QObject*>();
                if (!page)
                    return false;
                auto* controller = page->property("controller").value<QObject*>();
                return !controller->property("loading").toBool() &&
                       !controller->property("records").toList().isEmpty();
            }),
            "an admin page did not load");
    return page;
}

QVariant firstRecord(QObject* page) {
    return page->property("controller").value<QObject*>()->property("records").toList().value(0);
}

// Calls the page's `opener` with `argument` and shoots the dialog it opens
// (held in the page's `property`), then closes it.
void shootDialog(RunningApp& app, Photographer& photographer, QObject* page, const char* opener,
                 const QVariant& argument, const char* property, const QString& scene) {
    if (argument.isValid())
        QMetaObject::invokeMethod(page, opener, Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(page, opener);
    QObject* dialog = nullptr;
    require(RunningApp::waitFor([&] {
                dialog = page->property(property).value<QObject*>();
                return dialog && dialog->property("opened").toBool();
            }),
            "an admin dialog did not open");
    app.settleFrames();
    photographer.shoot(scene);
    QMetaObject::invokeMethod(dialog, "reject");
    require(RunningApp::waitFor([&] { return !page->property(property).value<QObject*>(); }),
            "an admin dialog did not close");
}

// Opens the server form for a new server and saves it empty: the backend refuses, and the
// form stays with the reason.
void shootFailedSave(RunningApp& app, Photographer& photographer, QObject* page) {
    QMetaObject::invokeMethod(page, "openForm", Q_ARG(QVariant, QVariant()));
    QObject* dialog = nullptr;
    require(RunningApp::waitFor([&] {
                dialog = page->property("form").value<QObject*>();
                return dialog && dialog->property("opened").toBool();
            }),
            "the server form did not open");
    QMetaObject::invokeMethod(dialog, "submitted");
    auto* controller = page->property("controller").value<QObject*>();
    require(RunningApp::waitFor(
                [&] { return !controller->property("submitFailure").toString().isEmpty(); }),
            "the empty server was not refused");
    app.settleFrames();
    photographer.shoot(QStringLiteral("admin_server_form_refused"));
    QMetaObject::invokeMethod(dialog, "reject");
    require(RunningApp::waitFor([&] { return !page->property("form").value<QObject*>(); }),
            "the server form did not close");
}

// The administration console signed in as the administrator: its frame, every
// page and every dialog of its pages.
void shootAdminConsole(RunningApp& app, const BackendProcess& backend, Photographer& photographer) {
    app.evaluate(QStringLiteral("AuthProvider.signinQml('%1', '%2', true)")
                     .arg(QString::fromStdString(backend.setup().adminEmail),
                          QString::fromStdString(backend.setup().adminPassword)));
    require(RunningApp::waitFor([&] { return flag(app, "AuthProvider.isAdministrator"); }),
            "the administrator did not sign in");
    app.restartFromRoot();
    require(RunningApp::waitFor([&] { return app.currentPage() == QLatin1String("vpnHomePage"); }),
            "the home page did not come back");
    QQuickItem* drawer = app.item(QStringLiteral("homeDrawer"));
    QMetaObject::invokeMethod(drawer, "open");
    require(RunningApp::waitFor([&] { return drawer->property("position").toReal() == 1.0; }),
            "the drawer did not open");
    app.click(QStringLiteral("drawerAdminPanel"));
    require(
        RunningApp::waitFor([&] { return app.currentPage() == QLatin1String("adminHomePage"); }),
        "the console did not open");
    photographer.shoot(QStringLiteral("admin_console"));

    // The tabs and list entries are made by delegates, outside the object tree
    // find() searches.
    QObject* page = openAdminTab(app, 0);
    photographer.shoot(QStringLiteral("admin_plans"));
    shootDialog(app, photographer, page, "openForm", firstRecord(page), "form",
                QStringLiteral("admin_plan_form"));

    page = openAdminTab(app, 1);
    photographer.shoot(QStringLiteral("admin_servers"));
    shootDialog(app, photographer, page, "openForm", firstRecord(page), "form",
                QStringLiteral("admin_server_form"));
    shootFailedSave(app, photographer, page);

    page = openAdminTab(app, 2);
    photographer.shoot(QStringLiteral("admin_users"));
    shootDialog(app, photographer, page, "openCreateDialog", {}, "dialog",
                QStringLiteral("admin_create_user"));
    shootDialog(app, photographer, page, "openAssignDialog", firstRecord(page), "dialog",
                QStringLiteral("admin_assign_plan"));
    shootDialog(app, photographer, page, "openDisableDialog", firstRecord(page), "dialog",
                QStringLiteral("admin_disable_user"));

    // A device without a user besides those of the demo data, for the attach
    // dialog.
    page = openAdminTab(app, 3);
    auto* devices = page->property("controller").value<QObject*>();
    QVariantMap values;
    QMetaObject::invokeMethod(devices, "formValues", Q_RETURN_ARG(QVariantMap, values),
                              Q_ARG(QVariant, QVariant()));
    values[QStringLiteral("device_uid")] = QStringLiteral("office-desktop-2");
    QMetaObject::invokeMethod(devices, "save", Q_ARG(QVariant, QVariant()),
                              Q_ARG(QVariantMap, values));
    QVariant unattached;
    require(RunningApp::waitFor([&] {
                for (const QVariant& device : devices->property("records").toList()) {
                    if (device.value<vesk::AdminDevice>().deviceUid ==
                        values.value(QStringLiteral("device_uid")).toString())
                        unattached = device;
                }
                return unattached.isValid() && !devices->property("loading").toBool();
            }),
            "the device without a user was not listed");
    // Changed once, so that the audit log shows the values before and after.
    values[QStringLiteral("platform")] = QStringLiteral("windows");
    QMetaObject::invokeMethod(devices, "save", Q_ARG(QVariant, unattached),
                              Q_ARG(QVariantMap, values));
    require(RunningApp::waitFor([&] {
                return !devices->property("loading").toBool() &&
                       firstRecord(page).value<vesk::AdminDevice>().platform == u"windows";
            }),
            "the device was not changed");
    photographer.shoot(QStringLiteral("admin_devices"));
    shootDialog(app, photographer, page, "openForm", firstRecord(page), "dialog",
                QStringLiteral("admin_device_form"));
    shootDialog(app, photographer, page, "attachOrDetach", unattached, "dialog",
                QStringLiteral("admin_attach_user"));

    // The newest entry opened.
    page = openAdminTab(app, 4);
    QMetaObject::invokeMethod(page, "toggle",
                              Q_ARG(QVariant, firstRecord(page).value<vesk::AdminAuditLog>().id));
    photographer.shoot(QStringLiteral("admin_audit_logs"));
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
    // Back to the home page, where the next scene taps the power control.
    QPointer<QObject> chooser = app.find(QStringLiteral("executableFileDialog"));
    QMetaObject::invokeMethod(chooser, "reject");
    require(RunningApp::waitFor([&] { return !chooser || !chooser->property("visible").toBool(); }),
            "the file chooser did not close");
    closeSettings(app);
}

void openServerScreen(RunningApp& app) {
    app.click(QStringLiteral("changeServerButton"));
    require(RunningApp::waitFor([&] {
                QObject* list = app.find(QStringLiteral("serverList"));
                return list && list->property("visible").toBool() &&
                       list->property("count").toInt() > 0;
            }),
            "the server screen did not load");
}

void closeServerScreen(RunningApp& app) {
    app.click(QStringLiteral("backButton"));
    require(RunningApp::waitFor([&] { return app.currentPage() == "vpnHomePage"; }),
            "the server screen did not close");
}

// A tap on the power control, and the wait until the connection has come to rest. The control
// is found on the home page even while another page covers it, where the tap would land on
// that page instead.
void tapPower(RunningApp& app) {
    require(app.currentPage() == QLatin1String("vpnHomePage"),
            "the power control is covered by another page");
    app.click(QStringLiteral("powerTapTarget"));
    RunningApp::waitFor([&] { return flag(app, "VpnProvider.busy"); }, 10000);
    require(RunningApp::waitFor([&] { return !flag(app, "VpnProvider.busy"); }, 60000),
            "the connect did not come to rest");
}

// The backend refuses every connection.
void takeBackendUnreachable(const QDir& folder) {
    RefusingPort backend;
    RunningApp app({"http://127.0.0.1:" + std::to_string(backend.port()), {}, {}});
    Photographer photographer(app, folder);
    waitForHomePage(app);
    require(RunningApp::waitFor([&] { return flag(app, "VpnProvider.serverListFailure !== ''"); }),
            "the server list failure is not shown");
    photographer.shoot(QStringLiteral("backend_unreachable"));
}

// Connected through the stand-in core and helper service, seen on the server screen.
void takeConnected(const QDir& folder) {
    BackendProcess backend;
    TempFolder coreFolder("vesk-screenshots-core");
    StandinService service({"text:ok=true;exitCode=0;"});
    const std::string coreProgram = vesk::testing::InstallStandinCore(coreFolder.Path());
    RunningApp app({backend.baseUrl(), coreProgram, service.Endpoint()});
    Photographer photographer(app, folder);
    waitForHomePage(app);
    require(RunningApp::waitFor([&] {
                return flag(app, "VpnProvider.selectedServer !== null") &&
                       !app.state().preferences().getString("device_xray_client_uuid")->isEmpty();
            }),
            "the device did not register");
    tapPower(app);
    require(flag(app, "VpnProvider.connected"), "the stand-ins did not connect");
    openServerScreen(app);
    photographer.shoot(QStringLiteral("servers_connected"));
    closeServerScreen(app);

    // The core dies under the connected window, and cannot be started again (its program is
    // gone): the page shows the traffic blocked while it reconnects, and why it fails.
    keepMessages(app);
    const auto core = vesk::host::CoreRecord::Load(
        (app.homeFolder() + QStringLiteral("/") + vesk::host::CoreRecord::kFileName).toStdString());
    QFile::remove(QString::fromStdString(coreProgram));
    require(core && ::kill(pid_t(core->processId), SIGKILL) == 0, "the core could not be ended");
    require(RunningApp::waitFor(
                [&] {
                    return flag(app, "VpnProvider.reconnecting") &&
                           flag(app, "VpnProvider.failure !== VpnProvider.None") &&
                           flag(app, "AppNavigation.messenger.text !== ''");
                },
                30000),
            "the ended core was not shown");
    photographer.shoot(QStringLiteral("tunnel_lost"), [&] {
        dismissMessage(app);
        app.evaluate(QStringLiteral(
            "AppNavigation.showMessage(AppLocalizations.tunnelStoppedUnexpectedly)"));
    });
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

    openServerScreen(app);
    photographer.shoot(QStringLiteral("servers"));
    closeServerScreen(app);

    shootSettings(app, photographer);

    // The general settings, reached from the drawer.
    QMetaObject::invokeMethod(drawer, "open");
    require(RunningApp::waitFor([&] { return drawer->property("position").toReal() == 1.0; }),
            "the drawer did not open");
    app.click(QStringLiteral("drawerGeneralSettings"));
    require(RunningApp::waitFor([&] { return app.currentPage() == "generalSettingsPage"; }),
            "the general settings did not open");
    photographer.shoot(QStringLiteral("general_settings"));
    closeSettings(app);

    // No helper service runs here: the connect fails, and the home page says why.
    tapPower(app);
    require(flag(app, "VpnProvider.failure !== VpnProvider.None"), "the connect did not fail");
    photographer.shoot(QStringLiteral("failed_connect"));

    // The smallest window, with the failure's notice making the page as full as it gets.
    QQuickWindow& window = app.window();
    const QSize normal = window.size();
    window.resize(window.minimumSize());
    app.settleFrames();
    photographer.shoot(QStringLiteral("home_minimum"));
    openServerScreen(app);
    photographer.shoot(QStringLiteral("servers_minimum"));
    closeServerScreen(app);
    window.resize(normal);

    shootAdminConsole(app, backend, photographer);
}

// The scenes, each with a backend and a client of its own.
struct Scene {
    const char* name;
    void (*take)(const QDir& folder);
};
const Scene kScenes[] = {{"main", takeAll},
                         {"unreachable", takeBackendUnreachable},
                         {"connected", takeConnected},
                         {"account", takeAccountScreens},
                         {"account-failure", takeAccountSectionFailure},
                         {"account-offline", takeAccountScreensOffline}};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vesk_screenshots OUTPUT_FOLDER [SCENE...]\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    require(folder.mkpath(QStringLiteral(".")), "cannot create the output folder");
    const QStringList chosen = application.arguments().mid(2);

    try {
        for (const Scene& scene : kScenes) {
            if (chosen.isEmpty() || chosen.contains(QLatin1String(scene.name)))
                scene.take(folder);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
