#include "tests/support/running_app.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_window.h"
#include "app/providers/vpn_provider.h"
#include "app/services/api_base_url.h"
#include "app/services/v2ray_channel.h"
#include "app/shared_state.h"
#include "app/theme/theme_controller.h"
#include "host/native/native_host.h"
#include "host/native/worker_messenger.h"

namespace vesk::testing {

RunningApp::RunningApp(const Options& options) {
    // As the host names the application: the settings file and data folder follow the names.
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("vesk_vpn"));
    // Settings, data and the keyring fallback all under the temporary home.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home_.path().toUtf8());
    qputenv("VESK_API_BASE_URL", QByteArray::fromStdString(options.apiBaseUrl));

    const std::string folder = home_.path().toStdString();
    host::NativeHostOptions native;
    native.engine.coreExecutable =
        options.coreExecutable.empty() ? folder + "/no-core" : options.coreExecutable;
    native.engine.configFolder = folder;
    native.logFile = folder + "/runner_native.log";
    native.helperEndpoint =
        options.helperEndpoint.empty() ? folder + "/no-service" : options.helperEndpoint;
    if (options.coreThroughService)
        native.engine.coreService = native.helperEndpoint;
    native.readMachineId = [] { return std::optional<std::string>("machine-guid"); };
    messenger_ = std::make_unique<host::WorkerMessenger>();
    nativeHost_ = std::make_unique<host::NativeHost>(*messenger_, native);

    engineClient_ = std::make_unique<V2RayChannel>(*messenger_, options.engineTimings);
    SharedStateParts parts;
    parts.messenger = messenger_.get();
    parts.engineClient = engineClient_.get();
    parts.secureStore = std::make_unique<SecureStore>(home_.filePath(QStringLiteral("secure")));
    parts.apiBaseUrl = apiBaseUrl();
    parts.urlOpener = options.urlOpener;
    state_ = std::make_unique<SharedState>(std::move(parts));
    ThemeController& theme = ThemeController::instance();
    theme.setPreferences(&state_->preferences());
    theme.loadTheme();

    appWindow_ = std::make_unique<AppWindow>();
    window_ = appWindow_->load();
    if (!window_)
        qFatal("the main window was not built");
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_))
        qFatal("the main window was not exposed");
}

RunningApp::~RunningApp() {
    appWindow_.reset();
    // Work the views started may still be under way: let it end before the state goes.
    waitFor([this] { return !state_->vpnProvider().busy(); }, 5000);
    QTest::qWait(50);
    ThemeController::instance().setPreferences(nullptr);
    state_.reset();
    engineClient_.reset();
    nativeHost_.reset();
}

namespace {

// Items made by views (list delegates) have no QObject parent: only the item tree holds them.
// With `visibleOnly`, hidden items and what they hold are passed over.
QQuickItem* findInItems(QQuickItem* item, const QString& objectName, bool visibleOnly = false) {
    if (visibleOnly && !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findInItems(child, objectName, visibleOnly))
            return found;
    }
    return nullptr;
}

// Shader effects draw shadows and other decorations, which reach beyond their item and never
// take a press.
bool isDecoration(const QQuickItem* item) {
    return item->inherits("QQuickShaderEffectSource") || item->inherits("QQuickShaderEffect");
}

// The item a click at `scenePoint` lands on: the topmost visible item there that takes mouse
// buttons or draws something other than a decoration (`target` counts in any case, the popup
// layer itself never: its popups and their dimming do), searched as the window delivers a
// press: children above their parent, the higher z first, nothing outside a clipping item,
// nothing of an item faded out entirely.
QQuickItem* topmostAt(QQuickItem* item, const QPointF& scenePoint, const QQuickItem* target) {
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem* found = topmostAt(*child, scenePoint, target))
            return found;
    }
    // The popup layer takes presses only to pass them on or to close what is open on it.
    const bool layer = item->inherits("QQuickOverlay");
    const bool draws = item->flags() & QQuickItem::ItemHasContents && !isDecoration(item);
    const bool solid =
        item == target || (!layer && (draws || item->acceptedMouseButtons() != Qt::NoButton));
    return solid && item->contains(local) ? item : nullptr;
}

// How a message names an item: its object name, else its type, with the nearest named
// ancestor.
QString describe(const QQuickItem* item) {
    if (!item)
        return QStringLiteral("nothing");
    QString text = item->objectName().isEmpty()
                       ? QString::fromLatin1(item->metaObject()->className())
                       : item->objectName();
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            return text + QStringLiteral(" in ") + up->objectName();
    }
    return text;
}

// Why a user could not click the centre of `target` now; "" when nothing stops it.
QString obstacleTo(QQuickItem* target) {
    if (!target->window())
        return QStringLiteral("it is in no window");
    if (!target->isVisible())
        return QStringLiteral("it is not visible");
    for (const QQuickItem* up = target; up; up = up->parentItem()) {
        if (up->opacity() <= 0)
            return QStringLiteral("it is fully transparent");
    }
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QQuickItem* hit = topmostAt(target->window()->contentItem(), centre, target);
    for (const QQuickItem* up = hit; up; up = up->parentItem()) {
        if (up == target)
            return {};
    }
    return QStringLiteral("its centre is covered by ") + describe(hit);
}

}  // namespace

QObject* RunningApp::find(const QString& objectName) const {
    if (auto* found = window_->findChild<QObject*>(objectName))
        return found;
    return findInItems(window_->contentItem(), objectName);
}

QQuickItem* RunningApp::item(const QString& objectName) const {
    auto* found = qobject_cast<QQuickItem*>(find(objectName));
    if (!found)
        qFatal("no item named %s", qPrintable(objectName));
    return found;
}

bool RunningApp::waitUntilReadyToConnect(int limitMs) {
    VpnProvider& vpn = state_->vpnProvider();
    return waitFor(
        [&] {
            if (QObject* prompt = find(QStringLiteral("codeLoginDialog"));
                prompt && prompt->property("visible").toBool())
                QMetaObject::invokeMethod(prompt, "later");
            return vpn.selectedServer() && !vpn.busy() &&
                   !state_->preferences()
                        .getString(QStringLiteral("device_xray_client_uuid"))
                        .value_or(QString())
                        .isEmpty();
        },
        limitMs);
}

bool RunningApp::waitFor(const std::function<bool()>& done, int limitMs) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

void RunningApp::click(QQuickItem* item) {
    const QPointer<QQuickItem> target(item);
    if (!target)
        qFatal("no item to click");
    clickWhenFree([&] { return target.data(); }, describe(target));
}

void RunningApp::click(const QString& objectName) {
    clickWhenFree(
        [&]() -> QQuickItem* {
            if (QQuickItem* shown = findInItems(window_->contentItem(), objectName, true))
                return shown;
            return qobject_cast<QQuickItem*>(find(objectName));
        },
        objectName);
}

void RunningApp::clickWhenFree(const std::function<QQuickItem*()>& target, const QString& name) {
    // Pages and popups sliding in would move the target under the pointer.
    auto* stack = item(QStringLiteral("stack"));
    waitFor([stack] { return !stack->property("busy").toBool(); });
    settleFrames();
    // A user clicks only what is in view: a popup closing, a page sliding away or a page being
    // prepared may take a moment; anything else stays in the way.
    QQuickItem* chosen = nullptr;
    QString obstacle;
    const bool free = waitFor([&] {
        chosen = target();
        obstacle = chosen ? obstacleTo(chosen) : QStringLiteral("there is none");
        return obstacle.isEmpty();
    });
    if (!free)
        qFatal("cannot click %s: %s", qPrintable(chosen ? describe(chosen) : name),
               qPrintable(obstacle));
    const QPointF centre = chosen->mapToScene(QPointF(chosen->width() / 2, chosen->height() / 2));
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void RunningApp::settleFrames(int count) {
    for (int i = 0; i < count; ++i) {
        window_->update();
        QTest::qWait(20);
    }
}

QString RunningApp::currentPage() const {
    auto* top = item(QStringLiteral("stack"))->property("currentItem").value<QQuickItem*>();
    if (!top)
        return {};
    if (top->objectName() == QLatin1String("rootDecider")) {
        auto* home = top->findChild<QQuickItem*>(QStringLiteral("vpnHomePage"));
        return home ? home->objectName() : top->objectName();
    }
    return top->objectName();
}

QVariant RunningApp::evaluate(const QString& expression, QObject* scope) {
    if (!scope)
        scope = window_;
    QQmlExpression script(qmlContext(scope), scope, expression);
    const QVariant result = script.evaluate();
    if (script.hasError())
        qFatal("%s: %s", qPrintable(expression), qPrintable(script.error().toString()));
    return result;
}

void RunningApp::restartFromRoot() {
    QQuickItem* stack = item(QStringLiteral("stack"));
    QPointer<QQuickItem> previous = stack->property("currentItem").value<QQuickItem*>();
    QQmlExpression restart(qmlContext(stack), stack,
                           QStringLiteral("replace(null, initialItem, {}, StackView.Immediate)"));
    restart.evaluate();
    if (restart.hasError())
        qFatal("restart failed: %s", qPrintable(restart.error().toString()));
    // Gone for good, so that nothing of the old views is found any more.
    if (!waitFor([&previous] { return previous.isNull(); }))
        qFatal("the previous start page stayed");
}

}  // namespace vesk::testing
