#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/model/plan.h"
#include "app/model/user.h"
#include "app/services/app_environment.h"
#include "app/utils/json.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// The backend calls screens make directly. Keeps no state: each operation makes a fresh
// ApiService, makes one call and turns the answer into records. Failures are those of
// ApiService.
class ApiProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // QML's access to the instance the composition made; QML never owns it.
    static ApiProvider* create(QQmlEngine*, QJSEngine*) { return qmlSingleton<ApiProvider>(); }

    explicit ApiProvider(AppEnvironment environment, QObject* parent = nullptr);

    // What its calls go through; screens that own their own services build them on it.
    const AppEnvironment& environment() const { return env_; }

    // One Plan per element, in order.
    QCoro::Task<QList<Plan>> getPlans() const;
    // The statistics object unchanged.
    QCoro::Task<Json> fetchUsage() const;
    QCoro::Task<User> fetchUser() const;
    QCoro::Task<User> pollSubscription() const;
    // With the base URL + "/payment-success" and + "/payment-cancel" as return addresses; the
    // checkout object unchanged.
    QCoro::Task<Json> createCheckoutSession(std::optional<QString> priceId) const;

    // The same for QML. Each resolves with {"ok": true, "value": ...} or {"ok": false,
    // "error": the failure's text}; values are Plan and User values, and JSON objects as maps.
    Q_INVOKABLE QCoro::QmlTask getPlansQml() const;
    Q_INVOKABLE QCoro::QmlTask fetchUsageQml() const;
    Q_INVOKABLE QCoro::QmlTask fetchUserQml() const;
    Q_INVOKABLE QCoro::QmlTask pollSubscriptionQml() const;
    // `priceId`: a text, or null/undefined for none.
    Q_INVOKABLE QCoro::QmlTask createCheckoutSessionQml(const QVariant& priceId) const;

private:
    AppEnvironment env_;
};

}  // namespace vesk
