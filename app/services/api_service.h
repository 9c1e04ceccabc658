#pragma once

#include <memory>
#include <optional>

#include <qcorotask.h>
#include <QList>
#include <QString>

#include "app/model/access_status.h"
#include "app/model/vpn_server.h"
#include "app/services/app_environment.h"
#include "app/services/auth_service.h"
#include "app/services/http_client.h"
#include "app/utils/json.h"

namespace vesk {

// The backend's authorised user calls and the chosen server in the secure store. Holds no
// state between calls. Every call carries the authorised header set (the basic set alone when
// no valid token can be had); a 401 clears the stored sign-in before the answer is looked at.
// A refused status raises a Failure with the call's message; transport and JSON decoding
// errors reach the caller as they are.
class ApiService {
public:
    explicit ApiService(AppEnvironment environment);

    // GET /api/me: the account object.
    QCoro::Task<Json> fetchUser() const;
    QCoro::Task<Json> pollSubscription() const { return fetchUser(); }
    // GET /api/user/stats: the statistics object.
    QCoro::Task<Json> fetchUsage() const;
    // GET /api/user/usage-total: the totals object.
    QCoro::Task<Json> fetchUserUsageTotal() const;
    // GET /api/account/subscription-history: an array of subscription objects.
    QCoro::Task<Json> fetchSubscriptionHistory() const;
    // GET /api/plans: the array of plan objects (a bare array, or the one under "plans").
    QCoro::Task<Json> fetchPlans() const;
    // GET /api/vpn/servers, whatever the status: the array of server objects (a bare array, or
    // the one under "servers").
    QCoro::Task<Json> fetchServers() const;
    // POST /api/device/register: the registration object.
    QCoro::Task<Json> registerDevice(QString deviceUid) const;
    // POST /api/device/usage: the device usage object.
    QCoro::Task<Json> fetchDeviceUsage(QString deviceUid) const;
    // POST /api/device/access-status with "server_id" as a JSON integer: the access object.
    QCoro::Task<Json> fetchAccessStatus(QString deviceUid, qint64 serverId) const;
    // Whether this device may start a tunnel to `serverId`: the device identifier first, then
    // the access status. Raises the failures of both.
    QCoro::Task<AccessStatus> checkAccess(qint64 serverId) const;
    // POST /api/stripe/checkout ("price_id" null when none): the checkout object.
    QCoro::Task<Json> createCheckoutSession(std::optional<QString> priceId, QString successUrl,
                                            QString cancelUrl) const;

    // The chosen server in the secure store; no request.
    QCoro::Task<> setServer(VpnServer server) const;
    // Raises the decoder's error when the stored text is not JSON.
    QCoro::Task<std::optional<VpnServer>> getServer() const;

private:
    struct Call {
        QByteArray method;
        QString path;
        std::optional<Json> body;
        // Empty: every status goes on to the caller.
        QList<int> acceptedStatuses;
        QString failureMessage;
        // The failure message is followed by the response text.
        bool failureShowsResponse = false;
    };

    QCoro::Task<Json> send(Call call) const;

    AppEnvironment env_;
    // Shared by every ApiService over the same environment.
    std::shared_ptr<const AuthService> auth_;
    HttpClient http_;
};

}  // namespace vesk
