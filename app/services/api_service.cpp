/*
 * Carries out the signed-in user's backend calls and keeps the chosen server in the secure store.
 * Each request method describes its request as a Call, with the accepted statuses and the failure
 * text, and send performs it, judges the status and decodes the answer. Methods that promise a
 * list check the shape afterwards, and checkAccess chains the device identifier with an access
 * request. setServer and getServer bypass all this and work on one store entry.
 */
#include "app/services/api_service.h"

#include "app/services/authorised_call.h"
#include "app/services/device_identity_service.h"
#include "app/services/secure_store.h"
#include "app/services/service_failures.h"

namespace vesk {
namespace {

// The system the client runs on, as the device registration names it.
#ifdef Q_OS_WIN
constexpr char devicePlatform[] = "windows";
#else
constexpr char devicePlatform[] = "linux";
#endif

// The store entry that setServer writes and getServer reads. With another name here, choices
// already stored would no longer be found.
const QString serverKey = QStringLiteral("server");

// A list answered bare or as the one member `key` of an object.
Json unwrapList(Json answer, const char* key, const QString& invalidShapeMessage) {
    // A bare array is returned as it is, so key matters only for an object.
    if (answer.is_array())
        return answer;
    if (answer.is_object()) {
        const auto member = answer.find(key);
        // A missing member and one that is not an array both fall through to the throw: {"plans":
        // []} gives an empty list, {"plans": null} raises UnexpectedAnswer.
        if (member != answer.end() && member->is_array())
            return std::move(*member);
    }
    throw UnexpectedAnswer(invalidShapeMessage);
}

}  // namespace

// env_ must stay the first member declared: the parameter has been moved from by then, and auth_
// and http_ are built from env_.
ApiService::ApiService(AppEnvironment environment)
    : env_(std::move(environment)),
      auth_(sharedAuthService(env_)),
      http_(env_.network, env_.apiBaseUrl) {}

QCoro::Task<Json> ApiService::send(Call call) const {
    // Only the body is moved out of the call; the statuses and the failure text are still needed
    // after the wait.
    const HttpResponse response =
        co_await sendAuthorised(auth_, http_, call.method, call.path, std::move(call.body));
    // An empty list switches the check off. With {200, 201} a 204 is refused. The response travels
    // with the refusal even when its text is left out of the message.
    if (!call.acceptedStatuses.isEmpty() && !call.acceptedStatuses.contains(response.status)) {
        throw BackendRefusal(
            call.failureShowsResponse ? call.failureMessage + response.text : call.failureMessage,
            response);
    }
    co_return decodeJson(response);
}

QCoro::Task<Json> ApiService::fetchUser() const {
    return send({QByteArrayLiteral("GET"),
                 QStringLiteral("/api/me"),
                 {},
                 {200},
                 QStringLiteral("Failed to fetch user")});
}

QCoro::Task<Json> ApiService::fetchUsage() const {
    return send({QByteArrayLiteral("GET"),
                 QStringLiteral("/api/user/stats"),
                 {},
                 {200},
                 QStringLiteral("Failed to fetch usage: "),
                 true});
}

QCoro::Task<Json> ApiService::fetchUserUsageTotal() const {
    return send({QByteArrayLiteral("GET"),
                 QStringLiteral("/api/user/usage-total"),
                 {},
                 {200},
                 QStringLiteral("Failed to fetch user usage total: "),
                 true});
}

QCoro::Task<Json> ApiService::fetchSubscriptionHistory() const {
    // Built outside the co_await: GCC 12 rejects initializer lists held across a suspension.
    Call call{QByteArrayLiteral("GET"),
              QStringLiteral("/api/account/subscription-history"),
              {},
              {200},
              QStringLiteral("Failed to fetch subscription history")};
    Json answer = co_await send(std::move(call));
    // Unlike plans and servers, this list has no wrapped form, so an object is refused.
    if (!answer.is_array())
        throw UnexpectedAnswer(QStringLiteral("Invalid subscription history response"));
    co_return answer;
}

QCoro::Task<Json> ApiService::fetchPlans() const {
    Call call{QByteArrayLiteral("GET"),
              QStringLiteral("/api/plans"),
              {},
              {200},
              QStringLiteral("Failed to fetch plans: "),
              true};
    Json answer = co_await send(std::move(call));
    co_return unwrapList(std::move(answer), "plans", QStringLiteral("Invalid plans response"));
}

QCoro::Task<Json> ApiService::fetchServers() const {
    // With no accepted statuses, an error answer is not reported as a BackendRefusal. If its body
    // is JSON without a server list, unwrapList raises UnexpectedAnswer instead.
    Call call{QByteArrayLiteral("GET"), QStringLiteral("/api/vpn/servers"), {}, {}, {}};
    Json answer = co_await send(std::move(call));
    co_return unwrapList(std::move(answer), "servers", QStringLiteral("Invalid server response"));
}

QCoro::Task<Json> ApiService::registerDevice(QString deviceUid) const {
    // Both 200 and 201 count as registered, so the caller cannot tell from success alone which of
    // them came.
    return send({QByteArrayLiteral("POST"),
                 QStringLiteral("/api/device/register"),
                 Json{{"device_uid", deviceUid.toStdString()}, {"platform", devicePlatform}},
                 {200, 201},
                 QStringLiteral("Failed to register device: "),
                 true});
}

QCoro::Task<Json> ApiService::fetchDeviceUsage(QString deviceUid) const {
    return send({QByteArrayLiteral("POST"),
                 QStringLiteral("/api/device/usage"),
                 Json{{"device_uid", deviceUid.toStdString()}},
                 {200},
                 QStringLiteral("Failed to fetch device usage: "),
                 true});
}

QCoro::Task<Json> ApiService::fetchAccessStatus(QString deviceUid, qint64 serverId) const {
    return send({QByteArrayLiteral("POST"),
                 QStringLiteral("/api/device/access-status"),
                 Json{{"device_uid", deviceUid.toStdString()}, {"server_id", serverId}},
                 {200},
                 QStringLiteral("Failed to fetch access status: "),
                 true});
}

QCoro::Task<AccessStatus> ApiService::checkAccess(qint64 serverId) const {
    // The temporary service lives until the end of the full expression, so it outlasts the wait.
    // If no identifier can be had, the exception leaves here and no access request is sent.
    const QString deviceUid = co_await DeviceIdentityService(env_).getOrCreateDeviceUid();
    co_return AccessStatus::fromJson(co_await fetchAccessStatus(deviceUid, serverId));
}

QCoro::Task<Json> ApiService::createCheckoutSession(std::optional<QString> priceId,
                                                    QString successUrl, QString cancelUrl) const {
    // "price_id" is always present, as JSON null when no price is given. Both branches are spelled
    // as Json because the conditional needs one common type.
    return send({QByteArrayLiteral("POST"),
                 QStringLiteral("/api/stripe/checkout"),
                 Json{{"price_id", priceId ? Json(priceId->toStdString()) : Json(nullptr)},
                      {"success_url", successUrl.toStdString()},
                      {"cancel_url", cancelUrl.toStdString()}},
                 {200, 201},
                 QStringLiteral("Failed creating checkout session: "),
                 true});
}

QCoro::Task<> ApiService::setServer(VpnServer server) const {
    // Stores the whole server record, not just its identifier, so getServer can return it without
    // a request. A later choice goes to the same entry.
    env_.secureStore->write(serverKey, QString::fromStdString(server.toJson().dump()));
    co_return;
}

QCoro::Task<std::optional<VpnServer>> ApiService::getServer() const {
    const std::optional<QString> text = env_.secureStore->read(serverKey);
    // Nothing stored is a normal case and gives no server; text that cannot be parsed raises
    // instead. What comes back is the record as it was when chosen, not a fresh one from the
    // backend.
    if (!text)
        co_return std::nullopt;
    co_return VpnServer::fromJson(parseBoundedJson(text->toStdString()));
}

}  // namespace vesk
