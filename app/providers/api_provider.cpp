/*
 * Forwards backend calls to a fresh ApiService and shapes the answers for C++ and QML callers. The
 * typed methods return tasks of records or raw JSON; each Qml method runs its typed counterpart,
 * has an asVariant overload box the result, and lets qmlResult turn the outcome into what QML
 * receives.
 */
#include "app/providers/api_provider.h"

#include "app/services/api_service.h"
#include "app/services/http_client.h"
#include "app/utils/json_variant.h"
#include "app/utils/qml_result.h"

namespace vesk {
namespace {

QCoro::Task<QVariant> asVariant(QCoro::Task<Json> task) {
    co_return jsonToVariant(co_await task);
}

QCoro::Task<QVariant> asVariant(QCoro::Task<User> task) {
    co_return QVariant::fromValue(co_await task);
}

// Boxes the plans one by one, so that QML gets a list whose elements are Plan values, in the same
// order.
QCoro::Task<QVariant> asVariant(QCoro::Task<QList<Plan>> task) {
    QVariantList plans;
    for (const Plan& plan : co_await task)
        plans.append(QVariant::fromValue(plan));
    co_return plans;
}

}  // namespace

ApiProvider::ApiProvider(AppEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {}

QCoro::Task<QList<Plan>> ApiProvider::getPlans() const {
    const Json answer = co_await ApiService(env_).fetchPlans();
    QList<Plan> plans;
    // An exception from one element ends the whole call; no partial list is returned.
    for (const Json& element : answer)
        plans.append(Plan::fromJson(element));
    co_return plans;
}

QCoro::Task<Json> ApiProvider::fetchUsage() const {
    return ApiService(env_).fetchUsage();
}

QCoro::Task<User> ApiProvider::fetchUser() const {
    co_return User::fromJson(co_await ApiService(env_).fetchUser());
}

QCoro::Task<User> ApiProvider::pollSubscription() const {
    co_return User::fromJson(co_await ApiService(env_).pollSubscription());
}

// The return addresses are built from the configured base URL, so they follow the environment this
// provider was made with.
QCoro::Task<Json> ApiProvider::createCheckoutSession(std::optional<QString> priceId) const {
    return ApiService(env_).createCheckoutSession(
        std::move(priceId),
        backendUrl(env_.apiBaseUrl, QStringLiteral("/payment-success")).toString(),
        backendUrl(env_.apiBaseUrl, QStringLiteral("/payment-cancel")).toString());
}

QCoro::QmlTask ApiProvider::getPlansQml() const {
    return qmlResult(asVariant(getPlans()));
}

QCoro::QmlTask ApiProvider::fetchUsageQml() const {
    return qmlResult(asVariant(fetchUsage()));
}

QCoro::QmlTask ApiProvider::fetchUserQml() const {
    return qmlResult(asVariant(fetchUser()));
}

QCoro::QmlTask ApiProvider::pollSubscriptionQml() const {
    return qmlResult(asVariant(pollSubscription()));
}

QCoro::QmlTask ApiProvider::createCheckoutSessionQml(const QVariant& priceId) const {
    std::optional<QString> price;
    // Calling toString() on a null variant would give an empty text, so null and undefined leave
    // `price` unset instead.
    if (priceId.isValid() && !priceId.isNull())
        price = priceId.toString();
    return qmlResult(asVariant(createCheckoutSession(std::move(price))));
}

}  // namespace vesk
