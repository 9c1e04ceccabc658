#pragma once

#include <optional>

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "app/model/plan.h"
#include "app/model/user.h"

namespace vesk {

class ApiProvider;
class AuthProvider;
class UrlOpener;

// What one plan card of the subscription screen shows.
struct PlanOffer {
    Q_GADGET
    QML_VALUE_TYPE(planOffer)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool free MEMBER free)
    // "$9.99 / month"; "" for a free plan.
    Q_PROPERTY(QString priceText MEMBER priceText)
    // "YYYY-MM-DD" for the account's active plan, else "".
    Q_PROPERTY(QString activeUntil MEMBER activeUntil)
    // "busy", "currentPlan", "current" or "upgrade".
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString priceId MEMBER priceId)

public:
    QString name;
    bool free = false;
    QString priceText;
    QString activeUntil;
    QString action;
    QString priceId;
};

// The plans on offer and their purchase: the backend creates a checkout, its page opens in the
// browser, and the account is polled until this purchase shows on it (another plan, or an end
// date later than before the checkout), whereupon the account state takes the new record and
// `activated()` tells the view to close. Polls do not overlap, and stop with the screen.
class SubscriptionScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(vesk::ApiProvider* apiProvider MEMBER api_ NOTIFY dependenciesChanged)
    Q_PROPERTY(vesk::AuthProvider* authProvider READ authProvider WRITE setAuthProvider NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(vesk::UrlOpener* urlOpener MEMBER urlOpener_ NOTIFY dependenciesChanged)
    Q_PROPERTY(int pollInterval READ pollInterval WRITE setPollInterval NOTIFY dependenciesChanged)

    Q_PROPERTY(bool plansLoading READ plansLoading NOTIFY changed)
    // Why the last plan load failed, in the user's words; "" after one that succeeded. The
    // plans of the load before stay on offer.
    Q_PROPERTY(QString planFailure READ planFailure NOTIFY changed)
    // The payment page of a checkout that no browser opened, for the user to open by hand
    // (the poll runs meanwhile); "" else.
    Q_PROPERTY(QString checkoutLink READ checkoutLink NOTIFY changed)
    // A checkout is being started, or the first status check after it has not answered yet.
    Q_PROPERTY(bool checkoutBusy READ checkoutBusy NOTIFY changed)
    Q_PROPERTY(bool polling READ polling NOTIFY changed)
    // PlanOffer values, one per plan in the backend's order.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit SubscriptionScreenController(QObject* parent = nullptr);

    AuthProvider* authProvider() const { return auth_; }
    void setAuthProvider(AuthProvider* auth);
    int pollInterval() const { return poll_.interval(); }
    void setPollInterval(int milliseconds);

    bool plansLoading() const { return plansLoading_; }
    QString planFailure() const { return planFailure_; }
    QString checkoutLink() const { return checkoutLink_; }
    bool checkoutBusy() const { return checkoutBusy_; }
    bool polling() const { return poll_.isActive(); }
    QList<PlanOffer> offers() const;
    QVariantList cards() const;

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void loadPlans();
    // Starts the purchase of the plan with this price identifier.
    Q_INVOKABLE void upgrade(const QString& priceId);

    // Whether a checkout address from the backend may go to the browser: https, or http to
    // this machine (a backend on the loopback interface).
    static bool isOpenableCheckoutUrl(const QUrl& url);
    // Whether `now` shows a purchase made since `before` was read: an active plan that is
    // another one, or one that runs to a later end.
    static bool showsNewPurchase(const User& now, const std::optional<User>& before);
    // "$" + the price in units with two decimals + " / " + the interval.
    static QString priceText(const Plan& plan);
    // The paid-until moment of the account's plan, when it is active and not yet over.
    static std::optional<QDateTime> activeUntil(const std::optional<User>& user, const Plan& plan);

Q_SIGNALS:
    void dependenciesChanged();
    void changed();

    void plansFailed();
    // The checkout could not start; `words` says why in the user's language (the log has the
    // technical text).
    void checkoutFailed(const QString& words);
    void activated();

private:
    using Self = QPointer<SubscriptionScreenController>;

    static QCoro::Task<> loadSteps(Self self);
    static QCoro::Task<> checkoutSteps(Self self, QString priceId);
    static QCoro::Task<> checkSteps(Self self);

    ApiProvider* api_ = nullptr;
    AuthProvider* auth_ = nullptr;
    UrlOpener* urlOpener_ = nullptr;

    bool plansLoading_ = true;
    QString planFailure_;
    QList<Plan> plans_;
    QString checkoutLink_;
    bool checkoutBusy_ = false;
    bool checkInFlight_ = false;
    // The account as it was when the running checkout began.
    std::optional<User> accountBefore_;
    QTimer poll_;
};

}  // namespace vesk
