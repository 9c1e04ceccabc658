/*
 * Turns the backend's plans into cards and carries a purchase from checkout to activation.
 * loadSteps() fills plans_, from which cards() is built anew on each read together with the
 * current account. upgrade() starts checkoutSteps(), which records the account as it was, opens
 * the payment page and starts the timer; each tick then runs checkSteps() until the purchase
 * shows. The coroutines hold the screen through a QPointer and test it after waiting, and
 * checkoutBusy_ and checkInFlight_ keep checkouts and checks from overlapping.
 */
#include "app/ui/screens/subscription_screen_controller.h"

#include <QCoreApplication>
#include <QHostAddress>

#include "app/providers/api_provider.h"
#include "app/providers/auth_provider.h"
#include "app/services/failure_words.h"
#include "app/services/service_failures.h"
#include "app/services/url_opener.h"
#include "app/ui/account/follow_account.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/iso_time.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

constexpr int kPollMs = 3000;

// A payment address this client will not hand to a browser.
class UnsafeCheckoutUrl : public Failure {
public:
    using Failure::Failure;
};

QString unsafeCheckoutWords() {
    return QCoreApplication::translate("SubscriptionScreen",
                                       "The payment page address is not safe to open.");
}

// Empty when the account has no end date, or when parsing the date gives none.
std::optional<QDateTime> endOf(const User& user) {
    return user.subscriptionEndsAt ? parseIsoDateTime(*user.subscriptionEndsAt) : std::nullopt;
}

// Host names are not looked up: apart from localhost, only a literal loopback address passes,
// since any other name gives a null QHostAddress.
bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

SubscriptionScreenController::SubscriptionScreenController(QObject* parent)
    : QObject(parent), poll_(this) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] { detach(checkSteps(this)); });
}

void SubscriptionScreenController::setAuthProvider(AuthProvider* auth) {
    // The cards follow the account: its plan, its status, its end date.
    followAccount(this, auth_, auth);
}

void SubscriptionScreenController::setPollInterval(int milliseconds) {
    poll_.setInterval(milliseconds);
    Q_EMIT dependenciesChanged();
}

QString SubscriptionScreenController::priceText(const Plan& plan) {
    const qint64 cents = plan.priceCents;
    // Negated as unsigned, so that even the lowest qint64 has a magnitude; negating it as signed
    // would overflow.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : cents;
    // 999 cents with the interval "month" give "$9.99 / month", and 5 cents are padded to "$0.05".
    // The interval is filled in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("$%1%2.%3 / %4")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
        .arg(plan.interval);
}

// Empty unless the plan ids match, the subscription is "active" and the end lies ahead; an end
// equal to the present moment counts as over. An account without a readable end date therefore has
// no active plan here.
std::optional<QDateTime> SubscriptionScreenController::activeUntil(const std::optional<User>& user,
                                                                   const Plan& plan) {
    if (!user || !user->planId || !plan.id || *user->planId != *plan.id)
        return std::nullopt;
    if (user->subscription != QStringLiteral("active"))
        return std::nullopt;
    const std::optional<QDateTime> end = endOf(*user);
    if (!end || *end <= QDateTime::currentDateTime())
        return std::nullopt;
    return end;
}

QList<PlanOffer> SubscriptionScreenController::offers() const {
    const std::optional<User> user = auth_ ? auth_->user() : std::nullopt;
    QList<PlanOffer> offers;
    for (const Plan& plan : plans_) {
        PlanOffer offer;
        offer.name = plan.name;
        offer.free = plan.priceCents == 0;
        offer.priceText = offer.free ? QString() : priceText(plan);
        const std::optional<QDateTime> until = activeUntil(user, plan);
        // The date is the user's local one: an end at 23:30 UTC shows as the next day in a zone
        // two hours ahead.
        if (until)
            offer.activeUntil = until->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        // The order matters: a running checkout marks all cards busy, and a plan with a valid end
        // date is "currentPlan" even when it is free. A free plan without such a date is
        // "current".
        if (checkoutBusy_)
            offer.action = QStringLiteral("busy");
        else if (until)
            offer.action = QStringLiteral("currentPlan");
        else if (offer.free)
            offer.action = QStringLiteral("current");
        else
            offer.action = QStringLiteral("upgrade");
        offer.priceId = plan.stripePriceId;
        offers.append(offer);
    }
    return offers;
}

QVariantList SubscriptionScreenController::cards() const {
    QVariantList cards;
    for (const PlanOffer& offer : offers())
        cards.append(QVariant::fromValue(offer));
    return cards;
}

// Loading waits until QML has set the properties, because loadSteps() needs apiProvider.
void SubscriptionScreenController::componentComplete() {
    loadPlans();
}

void SubscriptionScreenController::loadPlans() {
    detach(loadSteps(this));
}

QCoro::Task<> SubscriptionScreenController::loadSteps(Self self) {
    self->plansLoading_ = true;
    Q_EMIT self->changed();
    // Read before the wait, while the screen is known to exist.
    ApiProvider* api = self->api_;
    try {
        const QList<Plan> plans = co_await api->getPlans();
        if (self) {
            self->plans_ = plans;
            self->planFailure_.clear();
        }
    } catch (...) {
        const QString words = currentFailureWords(QStringLiteral("Plans"));
        if (self) {
            self->planFailure_ = words;
            Q_EMIT self->plansFailed();
        }
    }
    if (!self)
        co_return;
    self->plansLoading_ = false;
    Q_EMIT self->changed();
}

void SubscriptionScreenController::upgrade(const QString& priceId) {
    // The buttons are disabled meanwhile; Enter or a quick second tap must not start another.
    if (checkoutBusy_)
        return;
    // Set before the coroutine starts, so a second call returns above at once. It is cleared when
    // the checkout fails or when a status check ends.
    checkoutBusy_ = true;
    checkoutLink_.clear();
    Q_EMIT changed();
    detach(checkoutSteps(this, priceId));
}

// An address without a host is refused, as is any scheme but these two, such as file.
bool SubscriptionScreenController::isOpenableCheckoutUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

bool SubscriptionScreenController::showsNewPurchase(const User& now,
                                                    const std::optional<User>& before) {
    if (!now.hasActivePlan())
        return false;
    // With no earlier record, or none with an active plan, any active plan now counts as the
    // purchase.
    if (!before || !before->hasActivePlan() || before->planId != now.planId)
        return true;
    const std::optional<QDateTime> endNow = endOf(now);
    const std::optional<QDateTime> endBefore = endOf(*before);
    // For the same plan only a later end counts: from 1 May to 1 June is a purchase, an unchanged
    // date is not. An end that was absent before and is present now counts too; no end now does
    // not.
    return endNow && (!endBefore || *endNow > *endBefore);
}

QCoro::Task<> SubscriptionScreenController::checkoutSteps(Self self, QString priceId) {
    ApiProvider* api = self->api_;
    AuthProvider* auth = self->auth_;
    UrlOpener* opener = self->urlOpener_;
    try {
        // Thrown inside the try block so that the last handler clears checkoutBusy_ and reports it
        // like other failures.
        if (!auth->hasAccessToken())
            throw NotSignedIn(QStringLiteral("Not authenticated"));

        // What the account looks like before paying, so that a plan already active is not
        // taken for this purchase.
        std::optional<User> before = auth->user();
        try {
            before = co_await api->pollSubscription();
        } catch (...) {
            // The account state's copy serves.
        }

        // Built in a statement of its own: GCC 12 destroys a temporary made inside a
        // conditional operand of a co_await expression twice, which here released the
        // plan's text from under the views that show it.
        std::optional<QString> price;
        // An empty identifier is passed on as no price at all, not as an empty string.
        if (!priceId.isEmpty())
            price = priceId;
        const Json answer = co_await api->createCheckoutSession(std::move(price));
        // An answer that is no object, has no "url" or has one that is not a string ends in the
        // same failure.
        const auto found = answer.is_object() ? answer.find("url") : answer.end();
        if (found == answer.end() || !found->is_string())
            throw UnexpectedAnswer(QStringLiteral("No checkout url returned"));
        // Strict parsing leaves a malformed address invalid instead of repairing it, so the check
        // below refuses it.
        const QUrl url(QString::fromStdString(found->get<std::string>()), QUrl::StrictMode);
        if (!isOpenableCheckoutUrl(url))
            throw UnsafeCheckoutUrl(QStringLiteral("Could not launch checkout URL"));
        // Failing to open the page does not fail the checkout: opened turns false and the link is
        // offered instead.
        bool opened = opener->canOpen(url);
        if (opened) {
            try {
                co_await opener->open(url);
            } catch (...) {
                debugPrint(QStringLiteral("No browser took the checkout page: ") +
                           currentFailureText());
                opened = false;
            }
        }

        if (!self)
            co_return;
        // Stored before the timer starts, because checkSteps() compares each answer with it.
        // checkoutBusy_ stays set until the first check has ended.
        self->accountBefore_ = before;
        // A second checkout replaces the poll of the first: one timer runs. A link the user
        // opens by hand is paid all the same, so the poll runs then too.
        self->poll_.start();
        if (!opened)
            self->checkoutLink_ = url.toString();
        Q_EMIT self->changed();
    } catch (const UnsafeCheckoutUrl& refusal) {
        debugPrint(QStringLiteral("Checkout refused: ") + refusal.toString());
        if (self) {
            self->checkoutBusy_ = false;
            Q_EMIT self->changed();
            Q_EMIT self->checkoutFailed(unsafeCheckoutWords());
        }
    } catch (...) {
        const QString words = currentFailureWords(QStringLiteral("Checkout"));
        if (self) {
            self->checkoutBusy_ = false;
            Q_EMIT self->changed();
            Q_EMIT self->checkoutFailed(words);
        }
    }
}

QCoro::Task<> SubscriptionScreenController::checkSteps(Self self) {
    // A tick while the previous check still waits for the backend is skipped.
    if (!self || self->checkInFlight_)
        co_return;
    self->checkInFlight_ = true;
    ApiProvider* api = self->api_;
    AuthProvider* auth = self->auth_;
    try {
        const User user = co_await api->pollSubscription();
        // self is tested first, as the screen may have gone during the wait and accountBefore_
        // with it.
        if (self && showsNewPurchase(user, self->accountBefore_)) {
            // The timer and both flags are settled before the signals go out, so that handlers
            // find the purchase finished. Storing the new record is detached, and activated() does
            // not wait for it.
            self->poll_.stop();
            self->checkInFlight_ = false;
            self->checkoutBusy_ = false;
            detach(auth->setUserFromApiData(user));
            Q_EMIT self->changed();
            Q_EMIT self->activated();
            co_return;
        }
    } catch (...) {
        // The next tick tries again.
    }
    if (!self)
        co_return;
    // Reached when the purchase does not show yet and also after a failed check. The cards become
    // usable again, while the timer keeps running for a payment still to come.
    self->checkInFlight_ = false;
    self->checkoutBusy_ = false;
    Q_EMIT self->changed();
}

}  // namespace vesk
