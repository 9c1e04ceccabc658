/*
 * Runs the server screen's loading, connecting and usage polling as detached coroutines over the
 * shared providers. Public calls start a static step function that holds the screen through a
 * QPointer, because the screen can be destroyed while a step is suspended; a step therefore copies
 * the provider pointers before waiting and tests `self` afterwards. The providers have to be set
 * before a step runs. Whether a tunnel runs is read from the VPN provider, whose `activeChanged`
 * signal leads to `followConnection`. The poll timer is started in `startSteps` alone, and stops
 * with the tunnel.
 */
#include "app/ui/connect/server_screen_controller.h"

#include "app/model/record_values.h"
#include "app/providers/api_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/device_usage_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

constexpr int kUsagePollMs = 5000;

// An explicit null is returned for no server, because QML would see an invalid QVariant as
// undefined.
QVariant optionalValue(const std::optional<VpnServer>& server) {
    return server ? QVariant::fromValue(*server) : QVariant::fromValue(nullptr);
}

// The first of `keys` that holds a value: an integer, or none when all are absent or null.
std::optional<qint64> integerUnder(const Json& statistics,
                                   std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = statistics.find(key);
        // A null moves on to the next key, but a value of the wrong type raises instead:
        // {"traffic_used": null, "usage": 2048} gives 2048, while "2048" as text under the first
        // key fails.
        if (found == statistics.end() || found->is_null())
            continue;
        if (!found->is_number_integer())
            throw Failure(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
        return found->get<qint64>();
    }
    return std::nullopt;
}

}  // namespace

ServerScreenController::ServerScreenController(QObject* parent) : QObject(parent) {
    usagePoll_.setInterval(kUsagePollMs);
    // Each tick starts its own request without waiting for the one before. The timer is only
    // configured here, not started.
    connect(&usagePoll_, &QTimer::timeout, this, [this] { detach(pollUsage(this)); });
}

QVariant ServerScreenController::initialServerValue() const {
    return optionalValue(initialServer_);
}

void ServerScreenController::setInitialServer(const QVariant& server) {
    initialServer_ = optionalServer(server);
    // Setting the initial server also replaces the current choice, so it belongs before the user
    // picks one.
    selectedServer_ = initialServer_;
    Q_EMIT dependenciesChanged();
    Q_EMIT changed();
}

void ServerScreenController::setVpnProvider(VpnProvider* provider) {
    // Drops the old provider's connection, so that its later changes no longer reach this screen.
    if (vpn_)
        disconnect(vpn_, nullptr, this, nullptr);
    vpn_ = provider;
    if (vpn_)
        connect(vpn_, &VpnProvider::activeChanged, this, &ServerScreenController::followConnection);
    // Takes the present state as the baseline for `followConnection`. A tunnel already up at this
    // point is shown as running but does not start the poll.
    shownRunning_ = vpnRunning();
    Q_EMIT dependenciesChanged();
    Q_EMIT changed();
}

void ServerScreenController::setInitialRunning(bool running) {
    initialRunning_ = running;
    Q_EMIT dependenciesChanged();
}

bool ServerScreenController::vpnRunning() const {
    return vpn_ && vpn_->active();
}

void ServerScreenController::followConnection() {
    const bool running = vpnRunning();
    // Compares with the last state shown, so a repeated signal causes no second `changed`.
    if (running == shownRunning_)
        return;
    shownRunning_ = running;
    // Traffic is polled only while a tunnel started here runs.
    if (!running)
        usagePoll_.stop();
    Q_EMIT changed();
}

void ServerScreenController::setUsagePollInterval(int milliseconds) {
    // On a running timer this restarts the wait with the new interval.
    usagePoll_.setInterval(milliseconds);
    Q_EMIT dependenciesChanged();
}

QVariantList ServerScreenController::servers() const {
    QVariantList values;
    values.reserve(servers_.size());
    for (const VpnServer& server : servers_)
        values.append(QVariant::fromValue(server));
    return values;
}

QVariant ServerScreenController::selectedServerValue() const {
    return optionalValue(selectedServer_);
}

QVariant ServerScreenController::userValue() const {
    return user_ ? QVariant::fromValue(*user_) : QVariant::fromValue(nullptr);
}

QVariant ServerScreenController::trafficLimitValue() const {
    return trafficLimit_ ? QVariant(*trafficLimit_) : QVariant::fromValue(nullptr);
}

void ServerScreenController::componentComplete() {
    // QML calls this once the object's initial properties are set, so `loadSteps` finds its
    // providers. The flag keeps a further call from loading again.
    if (loadedOnce_)
        return;
    loadedOnce_ = true;
    loadData();
}

void ServerScreenController::loadData() {
    detach(loadSteps(this));
}

void ServerScreenController::selectServer(const QVariant& server) {
    selectedServer_ = optionalServer(server);
    Q_EMIT changed();
}

void ServerScreenController::toggleVpn() {
    if (!selectedServer_) {
        Q_EMIT noServerSelected();
        return;
    }
    if (vpnRunning())
        detach(stopSteps(this));
    else
        detach(startSteps(this, *selectedServer_));
}

void ServerScreenController::connectTo(const QVariant& server) {
    selectServer(server);
    // A null `server` clears the choice, and then nothing is connected.
    if (selectedServer_)
        detach(connectSteps(this, *selectedServer_));
}

QCoro::Task<> ServerScreenController::connectSteps(Self self, VpnServer server) {
    if (self->vpnRunning()) {
        co_await stopSteps(self);
        // A failed stop is reported by `stopSteps` and leaves the tunnel up, so no start is made
        // on top of it.
        if (!self || self->vpnRunning())
            co_return;
    }
    co_await startSteps(self, std::move(server));
}

QVariantMap ServerScreenController::result() const {
    // Two empty choices count as unchanged. Ids are compared only when the first test found both
    // sides alike, so a selected server implies an initial one and reading its id is valid.
    const bool serverChanged = selectedServer_.has_value() != initialServer_.has_value() ||
                               (selectedServer_ && selectedServer_->id != initialServer_->id);
    return {{QStringLiteral("selectedServer"), selectedServerValue()},
            {QStringLiteral("vpnRunning"), vpnRunning()},
            {QStringLiteral("serverChanged"), serverChanged}};
}

QCoro::Task<> ServerScreenController::loadSteps(Self self) {
    VpnProvider* vpn = self->vpn_;
    ApiProvider* api = self->api_;
    AuthProvider* auth = self->auth_;
    // The list saved last time serves while the backend is asked, so that a slow or stopped
    // backend leaves servers to pick; a list already shown stays.
    if (self->servers_.isEmpty()) {
        try {
            self->servers_ = co_await vpn->loadCachedServers();
        } catch (...) {
            reportZoneError(currentFailureText());
        }
        if (!self)
            co_return;
    }
    // The signed-in account as stored, until the backend's fresh copy arrives.
    if (!self->user_ && auth->isAuthenticated())
        self->user_ = auth->user();
    self->loading_ = self->servers_.isEmpty();
    Q_EMIT self->changed();

    try {
        // Both answers stay in locals until `self` has been tested, then list and account change
        // together under one signal.
        const QList<VpnServer> servers = co_await vpn->getServers();
        std::optional<User> user;
        // Asked only once the list is here, so that a sign-in finished meanwhile counts.
        if (auth->hasAccessToken()) {
            try {
                user = co_await api->fetchUser();
            } catch (...) {
                // The stored account serves; without one the screen works as for a guest.
                if (auth->isAuthenticated())
                    user = auth->user();
            }
        }
        if (!self)
            co_return;
        // Without an access token `user` is empty here, which also clears the stored account shown
        // earlier.
        self->servers_ = servers;
        self->user_ = user;
        // A choice made by the opener or the user is kept; the first server is just the default
        // for none.
        if (!self->selectedServer_ && !servers.isEmpty())
            self->selectedServer_ = servers.first();
        self->loading_ = false;
        Q_EMIT self->changed();
    } catch (...) {
        if (self) {
            // The saved list stays on display after a failure. `loading_` is cleared before
            // `loadFailed`, so a handler of that signal sees the load as finished.
            self->loading_ = false;
            Q_EMIT self->changed();
            Q_EMIT self->loadFailed();
        }
        co_return;
    }
    // Fetches the figures once straight away, tunnel or not. It runs outside the try block, so
    // usage never counts as a failed load.
    co_await pollUsage(self);
}

QCoro::Task<> ServerScreenController::pollUsage(Self self) {
    // Guests have no account traffic to ask for, so a tick without a user sends nothing.
    if (!self || !self->user_)
        co_return;
    ApiProvider* api = self->api_;
    try {
        const Json statistics = co_await api->fetchUsage();
        if (self)
            self->takeUsage(statistics);
    } catch (...) {
        // The last figures stay; a poll that fails says nothing.
    }
}

void ServerScreenController::takeUsage(const Json& statistics) {
    if (!statistics.is_object())
        throw Failure(QStringLiteral("The usage statistics are not an object"));
    // Both figures are read before either is stored, so a bad limit leaves the old pair intact. A
    // missing usage means 0, whereas a missing limit means none.
    const qint64 used = integerUnder(statistics, {"traffic_used", "usage"}).value_or(0);
    const std::optional<qint64> limit = integerUnder(statistics, {"traffic_limit", "limit"});
    usedTraffic_ = used;
    trafficLimit_ = limit;
    Q_EMIT changed();
}

QCoro::Task<> ServerScreenController::startSteps(Self self, VpnServer server) {
    // Everything needed from the screen is copied before the first wait, the account included, so
    // the start does not depend on the screen's survival.
    VpnProvider* vpn = self->vpn_;
    DeviceUsageProvider* deviceUsage = self->deviceUsage_;
    const std::optional<User> user = self->user_;
    // The provider outlives the screen: the start and the usage reload run regardless. A
    // start that failed has put the provider in error, with its reason.
    const AllowedStart outcome = co_await vpn->startWhenAllowed(user, server);
    if (outcome.refusal) {
        if (self)
            Q_EMIT self->accessRefused(outcome.refusal->messageValue(),
                                       outcome.refusal->offersSubscription());
        co_return;
    }
    if (outcome.checkFailure) {
        if (self)
            Q_EMIT self->startFailed(*outcome.checkFailure);
        co_return;
    }
    try {
        co_await deviceUsage->loadUsage();
    } catch (...) {
        // The figures stay as they were; the connection is what counts here.
    }
    // Tested after the usage reload because the tunnel may have gone down meanwhile.
    // `followConnection` would already have handled that change, and a poll started now would go
    // on without a tunnel.
    if (!self || !self->vpnRunning())
        co_return;
    self->usagePoll_.start();
    Q_EMIT self->changed();
}

QCoro::Task<> ServerScreenController::stopSteps(Self self) {
    VpnProvider* vpn = self->vpn_;
    std::optional<QString> failure;
    try {
        co_await vpn->stopVpn();
        if (!self)
            co_return;
        self->usagePoll_.stop();
        Q_EMIT self->changed();
    } catch (...) {
        // The text has to be taken inside the handler, where the exception is still current. The
        // poll is left as it was, since the tunnel may still be running.
        failure = currentFailureText();
    }
    if (failure && self)
        Q_EMIT self->stopFailed(*failure);
}

}  // namespace vesk
