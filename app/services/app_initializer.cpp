/*
 * Runs the start-up sequences for the account, the tunnel connection and the device usage.
 * loadSession deals with the account alone, prepareHomePage readies the connection and answers the
 * user, and homePageFirstFrame launches initialize detached. The sequences share the three
 * providers and may be waiting when these are destroyed, so they hold guarded pointers and check
 * them after waits before touching a provider again. Both connection sequences settle the user and
 * the engine state first, as the internet watchdog is started with that user.
 */
#include "app/services/app_initializer.h"

#include <exception>
#include <vector>

#include <QPointer>
#include <QVariantMap>

#include "app/providers/auth_provider.h"
#include "app/providers/device_usage_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/services/device_bootstrap_service.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

// Drops the result so that a task with a value fits into the same vector as those without;
// exceptions still pass through.
template <typename T>
QCoro::Task<> withoutResult(QCoro::Task<T> task) {
    co_await task;
}

// Awaits every task, also after one of them has failed, then raises the first failure.
QCoro::Task<> awaitAll(std::vector<QCoro::Task<>> tasks) {
    std::exception_ptr firstFailure;
    for (QCoro::Task<>& task : tasks) {
        // The try block sits inside the loop so that one failure does not leave later tasks
        // unawaited. Failures after the first are dropped.
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

// The shared objects a start-up sequence works on. The sequences run detached from whoever
// started them, so each step after a wait first checks that the objects are still there (they
// go with the composition, for example between two test cases).
struct StartUpObjects {
    // A QPointer turns null by itself when its object is destroyed; the raw parameters of the
    // sequences would dangle.
    QPointer<AuthProvider> auth;
    QPointer<VpnProvider> vpn;
    QPointer<DeviceUsageProvider> deviceUsage;

    // One missing object is enough, because the steps that follow may use any of the three.
    bool gone() const { return !auth || !vpn || !deviceUsage; }
};

}  // namespace

AppInitializer::AppInitializer(AppEnvironment environment, AuthProvider& auth, VpnProvider& vpn,
                               DeviceUsageProvider& deviceUsage, QObject* parent)
    : QObject(parent), env_(environment), auth_(auth), vpn_(vpn), deviceUsage_(deviceUsage) {}

QCoro::Task<> AppInitializer::initialize(AuthProvider* auth, VpnProvider* vpn,
                                         DeviceUsageProvider* deviceUsage,
                                         AppEnvironment environment) {
    const StartUpObjects objects{auth, vpn, deviceUsage};
    vpn->startListeningVpnStatus();
    co_await vpn->restoreState();

    // Registration runs before the automatic sign-in, so it uses the token valid right now.
    try {
        // Needs just the environment and none of the three providers, so no check is required
        // between the restore and this step.
        const DeviceBootstrapService bootstrap(environment);
        co_await bootstrap.registerDeviceIfNeeded();
    } catch (...) {
        debugPrint(QStringLiteral("Device bootstrap failed: ") + currentFailureText());
    }
    if (objects.gone())
        co_return;

    std::vector<QCoro::Task<>> together;
    // QCoro tasks start running when they are created, so the three overlap and awaitAll merely
    // collects them. If one fails, the sequence ends here, but not before the others have
    // finished.
    together.push_back(withoutResult(auth->tryAutoLogin()));
    together.push_back(vpn->loadServer());
    together.push_back(vpn->getVpnRunning());
    co_await awaitAll(std::move(together));
    if (objects.gone())
        co_return;

    // Read after the automatic sign-in, so a user signed in by it is the one the watchdog gets.
    const std::optional<User> user = auth->user();
    // getVpnRunning has just completed, so the restore is repeated only if the engine is now
    // reported as running.
    if (vpn->engineRunning()) {
        co_await vpn->restoreState();
        if (objects.gone())
            co_return;
    }
    vpn->startInternetWatchdog(user);

    try {
        co_await deviceUsage->loadUsage();
    } catch (...) {
        debugPrint(QStringLiteral("Device usage load failed: ") + currentFailureText());
    }
}

QCoro::Task<> AppInitializer::loadSession(AuthProvider* auth) {
    const QPointer<AuthProvider> alive(auth);
    co_await auth->init();
    // alive is tested first, since auth may have been destroyed during init and rememberMe must
    // not be called on it then.
    if (alive && auth->rememberMe())
        co_await auth->tryAutoLogin();
}

QCoro::Task<std::optional<User>> AppInitializer::prepareHomePage(AuthProvider* auth,
                                                                 VpnProvider* vpn,
                                                                 DeviceUsageProvider* deviceUsage) {
    const StartUpObjects objects{auth, vpn, deviceUsage};
    vpn->setDeviceUsage(deviceUsage);
    vpn->startListeningVpnStatus();

    std::optional<User> user = auth->user();
    // A user without a valid authentication also goes through the sign-in. If that fails, the old
    // user is dropped and the page goes on as for a guest.
    if (!user || !auth->isAuthenticated()) {
        const bool signedIn = co_await auth->tryAutoLogin();
        if (objects.gone())
            co_return std::nullopt;
        user = signedIn ? auth->user() : std::nullopt;
    }
    // A server already selected is kept; the stored one is loaded only when there is none.
    if (!vpn->selectedServer()) {
        co_await vpn->loadServer();
        if (objects.gone())
            co_return std::nullopt;
    }
    co_await vpn->getVpnRunning();
    if (objects.gone())
        co_return std::nullopt;
    if (vpn->engineRunning()) {
        co_await vpn->restoreState();
        if (objects.gone())
            co_return std::nullopt;
    }
    vpn->startInternetWatchdog(user);
    // No user here means a guest, but the early exits above answer the same when the providers
    // have gone.
    co_return user;
}

void AppInitializer::homePageFirstFrame() {
    // initialize is static and gets the providers and a copy of the environment, so it does not
    // depend on this object while it runs on. It proceeds to its first suspension before the next
    // line is reached.
    detach(initialize(&auth_, &vpn_, &deviceUsage_, env_));
    vpn_.setDeviceUsage(&deviceUsage_);
    deviceUsage_.startAutoRefresh();
}

// Both can be started again: the listener by prepareHomePage or initialize, the refresh by
// homePageFirstFrame.
void AppInitializer::homePageClosed() {
    vpn_.disposeListener();
    deviceUsage_.stopAutoRefresh();
}

}  // namespace vesk
