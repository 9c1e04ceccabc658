// The server catalogue of VpnProvider: the backend's list with the cache as fallback, the
// user's chosen server, and the latency probe.
#include <qcorosignal.h>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

#include "app/providers/vpn_provider.h"
#include "app/services/api_service.h"
#include "app/services/failure_words.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

// Latency of a probe that did not finish within the limit.
constexpr qint64 kLatencyTimedOut = 9999;
constexpr qint64 kLatencyFailed = -1;

bool isConnecting(const QAbstractSocket& socket) {
    return socket.state() == QAbstractSocket::HostLookupState ||
           socket.state() == QAbstractSocket::ConnectingState;
}

}  // namespace

QCoro::Task<QList<VpnServer>> VpnProvider::getServers() {
    ++serverListLoads_;
    Q_EMIT serverListChanged();
    std::optional<QList<VpnServer>> fetched;
    QString failure;
    try {
        const Json answer = co_await ApiService(env_).fetchServers();
        QList<VpnServer> servers;
        servers.reserve(qsizetype(answer.size()));
        for (const Json& object : answer)
            servers.append(VpnServer::fromJson(object));
        co_await cacheServers(servers);
        co_await _takeFreshDetails(servers);
        fetched = std::move(servers);
    } catch (...) {
        // Unreachable backend or an answer we cannot use: the last good list serves instead,
        // and the views say in words why the list could not be loaded.
        failure = currentFailureWords(QStringLiteral("Server list not loaded"));
    }
    --serverListLoads_;
    serverListFailure_ = failure;
    Q_EMIT serverListChanged();
    if (fetched)
        co_return *fetched;
    co_return co_await loadCachedServers();
}

void VpnProvider::reloadServers() {
    detach(_reloadServers());
}

QCoro::Task<> VpnProvider::_reloadServers() {
    if (busy())
        co_return;
    if (selectedServer_)
        co_await getServers();
    else
        co_await loadServer();
}

QCoro::Task<QList<VpnServer>> VpnProvider::loadCachedServers() {
    const std::optional<QString> cached =
        env_.preferences->getString(preference_keys::cachedServers);
    QList<VpnServer> servers;
    if (!cached)
        co_return servers;
    const Json array = parseBoundedJson(cached->toStdString());
    if (!array.is_array())
        throw Failure(QStringLiteral("Cached server list is not a JSON array"));
    for (const Json& object : array)
        servers.append(VpnServer::fromJson(object));
    co_return servers;
}

QCoro::Task<> VpnProvider::cacheServers(QList<VpnServer> servers) {
    Json array = Json::array();
    for (const VpnServer& server : servers)
        array.push_back(server.toJson());
    env_.preferences->setString(preference_keys::cachedServers,
                                QString::fromStdString(array.dump()));
    co_return;
}

QCoro::Task<> VpnProvider::loadServer() {
    // A tunnel found up, or the kill switch found holding, says more than the load; the end of
    // the load must not turn either into Disconnected.
    if (!active() && !blocked())
        _setState(VpnViewState::loadingServer);
    bool failed = false;
    QString failure;
    try {
        std::optional<VpnServer> server = co_await ApiService(env_).getServer();
        if (server) {
            // The choice was stored with the details of its day; the last list knows better.
            for (const VpnServer& listed : co_await loadCachedServers()) {
                if (listed.id == server->id)
                    server = listed;
            }
        }
        if (!server) {
            const QList<VpnServer> servers = co_await getServers();
            if (!servers.isEmpty())
                server = servers.first();
        }
        selectedServer_ = server;
        if (server)
            co_await saveServer(*server);
    } catch (...) {
        failed = true;
        failure = currentFailureText();
    }
    if (failed && !blocked()) {
        _fail(VpnFailure::ServerLoadFailed, failure);
    } else {
        if (failed)
            debugPrint(QStringLiteral("Server load failed while blocked: ") + failure);
        // The engine check that runs beside this at start-up may have found a tunnel, or the
        // helper's routing without one, meanwhile.
        _setState(state_ == VpnViewState::loadingServer ? VpnViewState::idle : state_);
    }
}

QCoro::Task<> VpnProvider::_takeFreshDetails(QList<VpnServer> servers) {
    if (!selectedServer_)
        co_return;
    for (VpnServer listed : servers) {
        if (listed.id != selectedServer_->id)
            continue;
        // The latency is this client's own measure, not the operator's.
        listed.latency = selectedServer_->latency;
        if (listed.toJson() == selectedServer_->toJson())
            co_return;
        // What a connect dials: the document built for the server says it all.
        if (buildWindowsXrayConfig(listed, std::nullopt) !=
            buildWindowsXrayConfig(*selectedServer_, std::nullopt)) {
            debugPrint(QStringLiteral("Server %1 changed its connection details (%2:%3 -> %4:%5)%6")
                           .arg(listed.id)
                           .arg(selectedServer_->host)
                           .arg(selectedServer_->port)
                           .arg(listed.host)
                           .arg(listed.port)
                           .arg(active() || blocked()
                                    ? QStringLiteral("; the running tunnel keeps the old ones, "
                                                     "the next connect uses the new")
                                    : QString()));
        }
        selectedServer_ = listed;
        co_await saveServer(listed);
        _publish();
        co_return;
    }
}

QCoro::Task<> VpnProvider::saveServer(VpnServer server) {
    co_await ApiService(env_).setServer(server);
}

QCoro::Task<> VpnProvider::updateServer(std::optional<User> user, VpnServer server,
                                        bool vpnRunning) {
    if (blocked()) {
        // The kill switch holds: the tunnel comes back on the server now chosen.
        selectedServer_ = server;
        co_await saveServer(server);
        _publish();
        reconnectNow();
        co_return;
    }
    if (!selectedServer_ || selectedServer_->id != server.id) {
        if (vpnRunning) {
            // The tunnel moves: the helper hears "stop" for the host it started before the
            // selection changes, then the new server is asked for and started.
            if (active())
                co_await stopVpn();
            selectedServer_ = server;
            co_await saveServer(server);
            _publish();
            co_await startWhenAllowed(user, server);
        } else {
            selectedServer_ = server;
            co_await saveServer(server);
            co_await stopVpn();
            _publish();
        }
    } else if (vpnRunning) {
        currentIp_ = server.host;
        _publish();
    } else {
        co_await stopVpn();
    }
}

QCoro::Task<QList<VpnServer>> VpnProvider::testLatency(QList<VpnServer> servers) {
    // Every probe starts at once; each writes only its own entry.
    std::vector<QCoro::Task<qint64>> probes;
    probes.reserve(size_t(servers.size()));
    for (const VpnServer& server : servers) {
        probes.push_back(tcpPing(server.host, server.port, timings_.latencyLimit));
    }
    for (qsizetype i = 0; i < servers.size(); ++i)
        servers[i].latency = co_await probes[size_t(i)];
    std::stable_sort(servers.begin(), servers.end(),
                     [](const VpnServer& a, const VpnServer& b) { return a.latency < b.latency; });
    co_return servers;
}

QCoro::Task<qint64> VpnProvider::tcpPing(QString host, qint64 port,
                                         std::chrono::milliseconds limit) {
    if (port < 0 || port > 65535)
        co_return kLatencyFailed;
    QElapsedTimer stopwatch;
    stopwatch.start();
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    // Every step of the attempt (lookup, each address tried, connected, failed) changes the
    // state; waiting for `connected` alone would hold a refused probe until the limit.
    while (isConnecting(socket)) {
        const auto left = limit - std::chrono::milliseconds(stopwatch.elapsed());
        if (left <= std::chrono::milliseconds(0))
            break;
        co_await qCoro(&socket, &QAbstractSocket::stateChanged, left);
    }
    const qint64 elapsed = stopwatch.elapsed();
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    const bool stillTrying = isConnecting(socket);
    socket.abort();
    if (connected)
        co_return elapsed;
    co_return stillTrying ? kLatencyTimedOut : kLatencyFailed;
}

}  // namespace vesk
