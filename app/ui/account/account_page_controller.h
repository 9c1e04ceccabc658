#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "app/model/plan.h"
#include "app/model/user.h"

namespace vesk {

class ApiProvider;
class AuthProvider;
class DeviceUsageProvider;
class SubscriptionHistoryProvider;
class UserUsageProvider;

// The account page's loading and the values it derives: the plan list (used to name the
// account's plan), the current plan, and the written forms of dates and prices. The usage and
// history sections show the shared state objects directly; each section fails on its own.
class AccountPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::AuthProvider* authProvider READ authProvider WRITE setAuthProvider NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(vesk::ApiProvider* apiProvider MEMBER api_ NOTIFY dependenciesChanged)
    Q_PROPERTY(
        vesk::UserUsageProvider* userUsageProvider MEMBER userUsage_ NOTIFY dependenciesChanged)
    Q_PROPERTY(vesk::DeviceUsageProvider* deviceUsageProvider MEMBER deviceUsage_ NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(vesk::SubscriptionHistoryProvider* subscriptionHistoryProvider MEMBER history_ NOTIFY
                   dependenciesChanged)

    Q_PROPERTY(bool plansLoading READ plansLoading NOTIFY changed)
    // The last plan-list failure in the user's words, or "" after a load that succeeded.
    Q_PROPERTY(QString planError READ planError NOTIFY changed)
    // A page load runs (the first one or a pull).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The account's plan as a Plan value, or null.
    Q_PROPERTY(QVariant currentPlan READ currentPlanValue NOTIFY changed)
    // The account's "subscription" is "active" (with or without a plan this page can name).
    Q_PROPERTY(bool subscriptionActive READ subscriptionActive NOTIFY changed)

public:
    using QObject::QObject;

    AuthProvider* authProvider() const { return auth_; }
    void setAuthProvider(AuthProvider* auth);

    bool plansLoading() const { return plansLoading_; }
    QString planError() const { return planError_; }
    bool refreshing() const { return refreshing_; }
    QVariant currentPlanValue() const;
    bool subscriptionActive() const;

    // Signs in again when no account is known, then loads the usage, the device usage, the
    // history and the plans together.
    Q_INVOKABLE void load();

    // The plan whose id is the account's "plan_id", else the one whose key is that number's
    // decimal text; none when there is no account, no plan id or no such plan.
    static std::optional<Plan> resolveCurrentPlan(const std::optional<User>& user,
                                                  const QList<Plan>& plans);
    // "YYYY-MM-DD  HH:mm" in local time; "" for no text (the view shows "N/A"); a text that is
    // no ISO 8601 moment comes back unchanged.
    Q_INVOKABLE static QString formatDate(const QVariant& text);
    // "19.99 USD" (the currency in capitals; "19.99 " without one); "" without a price.
    Q_INVOKABLE static QString formatPrice(const QVariant& priceCents, const QVariant& currency);

Q_SIGNALS:
    void dependenciesChanged();
    void changed();

private:
    using Self = QPointer<AccountPageController>;

    static QCoro::Task<> loadSteps(Self self);
    static QCoro::Task<> loadPlans(Self self);

    AuthProvider* auth_ = nullptr;
    ApiProvider* api_ = nullptr;
    UserUsageProvider* userUsage_ = nullptr;
    DeviceUsageProvider* deviceUsage_ = nullptr;
    SubscriptionHistoryProvider* history_ = nullptr;

    QList<Plan> plans_;
    bool plansLoading_ = false;
    QString planError_;
    bool refreshing_ = false;
};

}  // namespace vesk
