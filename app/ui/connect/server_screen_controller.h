#pragma once

#include <optional>

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "app/model/user.h"
#include "app/model/vpn_server.h"
#include "app/utils/json.h"

namespace vesk {

class ApiProvider;
class AuthProvider;
class DeviceUsageProvider;
class VpnProvider;

// The state and the steps of the server screen: the server list, the account's traffic, the
// screen's own choice of server and running flag, and its start and stop. The choice stays
// with the screen until it closes and hands `result()` to whoever opened it.
//
// The list loads once when the object is complete, and again on `loadData()`; the account
// shown is the stored one until the backend's copy arrives. After a start
// from this screen the account's traffic is polled every `usagePollInterval` until the next
// stop or start, or the end of the screen.
class ServerScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(vesk::VpnProvider* vpnProvider READ vpnProvider WRITE setVpnProvider NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(vesk::ApiProvider* apiProvider MEMBER api_ NOTIFY dependenciesChanged)
    Q_PROPERTY(vesk::AuthProvider* authProvider MEMBER auth_ NOTIFY dependenciesChanged)
    Q_PROPERTY(vesk::DeviceUsageProvider* deviceUsageProvider MEMBER deviceUsage_ NOTIFY
                   dependenciesChanged)
    // The server selected when the screen opened (a VpnServer value or null), and whether the
    // connection was up then. What the screen shows as running follows the state machine.
    Q_PROPERTY(QVariant initialServer READ initialServerValue WRITE setInitialServer NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(
        bool initialRunning READ initialRunning WRITE setInitialRunning NOTIFY dependenciesChanged)
    Q_PROPERTY(int usagePollInterval READ usagePollInterval WRITE setUsagePollInterval NOTIFY
                   dependenciesChanged)

    // A load runs with no list to show yet (nothing saved from before). A list on display
    // stays, and stays pickable, while the backend is asked again.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // VpnServer values, in the backend's order; the saved list until the backend answers.
    Q_PROPERTY(QVariantList servers READ servers NOTIFY changed)
    Q_PROPERTY(QVariant selectedServer READ selectedServerValue NOTIFY changed)
    // The tunnel is up as the state machine knows it (VpnProvider.active), never merely because
    // a start returned.
    Q_PROPERTY(bool vpnRunning READ vpnRunning NOTIFY changed)
    // The account loaded by this screen (a User value), or null for a guest.
    Q_PROPERTY(QVariant user READ userValue NOTIFY changed)
    Q_PROPERTY(qint64 usedTraffic READ usedTraffic NOTIFY changed)
    // Bytes, or null when the account has no limit.
    Q_PROPERTY(QVariant trafficLimit READ trafficLimitValue NOTIFY changed)
    Q_PROPERTY(bool usagePollActive READ usagePollActive NOTIFY changed)

public:
    explicit ServerScreenController(QObject* parent = nullptr);

    VpnProvider* vpnProvider() const { return vpn_; }
    void setVpnProvider(VpnProvider* provider);
    QVariant initialServerValue() const;
    void setInitialServer(const QVariant& server);
    bool initialRunning() const { return initialRunning_; }
    void setInitialRunning(bool running);
    int usagePollInterval() const { return usagePoll_.interval(); }
    void setUsagePollInterval(int milliseconds);

    bool loading() const { return loading_; }
    QVariantList servers() const;
    QVariant selectedServerValue() const;
    bool vpnRunning() const;
    QVariant userValue() const;
    qint64 usedTraffic() const { return usedTraffic_; }
    QVariant trafficLimitValue() const;
    bool usagePollActive() const { return usagePoll_.isActive(); }

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void loadData();
    // Any server may be chosen, a locked one too; nothing reaches the state machine yet.
    Q_INVOKABLE void selectServer(const QVariant& server);
    // Stops when the screen's running flag is set, else starts the chosen server.
    Q_INVOKABLE void toggleVpn();
    // Selects `server` and connects to it, after stopping a tunnel to another one.
    Q_INVOKABLE void connectTo(const QVariant& server);
    // {"selectedServer": VpnServer or null, "vpnRunning": bool, "serverChanged": bool}; the
    // server counts as changed when its id differs from the initial one's.
    Q_INVOKABLE QVariantMap result() const;

Q_SIGNALS:
    void dependenciesChanged();
    void changed();

    void loadFailed();
    void noServerSelected();
    // `message` is the backend's text, or null when it sent none.
    void accessRefused(const QVariant& message, bool offerSubscription);
    void startFailed(const QString& failureText);
    void stopFailed(const QString& failureText);

private:
    using Self = QPointer<ServerScreenController>;

    static QCoro::Task<> loadSteps(Self self);
    static QCoro::Task<> pollUsage(Self self);
    static QCoro::Task<> startSteps(Self self, VpnServer server);
    static QCoro::Task<> stopSteps(Self self);
    static QCoro::Task<> connectSteps(Self self, VpnServer server);
    // Follows the state machine: what the screen shows as running, and the usage poll.
    void followConnection();
    // Takes the figures of one statistics answer; raises when they are not integers.
    void takeUsage(const Json& statistics);

    VpnProvider* vpn_ = nullptr;
    ApiProvider* api_ = nullptr;
    AuthProvider* auth_ = nullptr;
    DeviceUsageProvider* deviceUsage_ = nullptr;
    std::optional<VpnServer> initialServer_;
    bool initialRunning_ = false;

    bool loadedOnce_ = false;
    bool loading_ = true;
    QList<VpnServer> servers_;
    std::optional<VpnServer> selectedServer_;
    std::optional<User> user_;
    qint64 usedTraffic_ = 0;
    std::optional<qint64> trafficLimit_;
    bool shownRunning_ = false;
    QTimer usagePoll_;
};

}  // namespace vesk
