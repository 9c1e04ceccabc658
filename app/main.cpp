#include "app/main.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>

#include <memory>

#include "app/l10n/language_manager.h"
#include "app/shared_state.h"
#include "app/theme/theme_controller.h"
#include "app/utils/detached_task.h"
#include "app/utils/error_hooks.h"
#include "app/utils/failure.h"
#include "app/utils/file_logger.h"

namespace vesk {
namespace {

struct Application {
    std::unique_ptr<SharedState> state;
    std::unique_ptr<QQmlApplicationEngine> qml;
    std::unique_ptr<LanguageManager> languages;
};

QCoro::Task<> start(Application& app, channel::BinaryMessenger& messenger) {
    co_await FileLogger::init();
    installErrorHooks();

    app.state = std::make_unique<SharedState>(
        messenger, co_await SecureStore::open(
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));

    ThemeController& theme = ThemeController::instance();
    theme.setPreferences(&app.state->preferences());
    theme.loadTheme();
    // A connection that cannot be restored must not keep the window from appearing: the
    // failure is logged and the interface starts from the idle state.
    try {
        co_await app.state->vpnProvider().restoreState();
    } catch (...) {
        reportZoneError(currentFailureText());
    }

    app.qml = std::make_unique<QQmlApplicationEngine>();
    routeQmlErrors(*app.qml);
    // Qt 6.4 does not look in the resources for `import Vesk` on its own.
    app.qml->addImportPath(QStringLiteral("qrc:/"));
    app.languages = std::make_unique<LanguageManager>(*app.qml, theme);
    app.state->publishTo(*app.qml);
    app.qml->load(QUrl(QStringLiteral("qrc:/Vesk/ui/Main.qml")));
    if (app.qml->rootObjects().isEmpty())
        QCoreApplication::exit(1);
}

}  // namespace

int appMain(channel::BinaryMessenger& messenger) {
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("vesk_vpn"));

    Application app;
    detach([&]() -> QCoro::Task<> {
        try {
            co_await start(app, messenger);
        } catch (...) {
            // Without its shared state the interface cannot come up: say why and end.
            reportZoneError(currentFailureText());
            QCoreApplication::exit(1);
        }
    }());
    const int exitCode = QGuiApplication::exec();
    // The interface goes before the state it shows.
    app.languages.reset();
    app.qml.reset();
    return exitCode;
}

}  // namespace vesk
