/*
 * Loads what the account page shows and formats its values. load() starts a detached coroutine
 * that signs in if no account is known, then runs the usage, history and plan loads side by side.
 * The coroutines hold the page through a QPointer and test it after waiting, since the page may be
 * destroyed meanwhile. Every state change is announced through the one changed() signal, which
 * makes the view read all derived values again.
 */
#include "app/ui/account/account_page_controller.h"

#include <vector>

#include "app/providers/api_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/device_usage_provider.h"
#include "app/providers/subscription_history_provider.h"
#include "app/providers/user_usage_provider.h"
#include "app/services/failure_words.h"
#include "app/ui/account/follow_account.h"
#include "app/utils/detached_task.h"
#include "app/utils/iso_time.h"

namespace vesk {

// The member is handed over by reference: followAccount() replaces it and emits both signals
// itself.
void AccountPageController::setAuthProvider(AuthProvider* auth) {
    // The current plan follows the account.
    followAccount(this, auth_, auth);
}

// The id pass finishes before any key is tried, so an id match late in the list beats an earlier
// key match. With plan id 7, a plan with id 3 and key "7" loses to a later plan with id 7.
std::optional<Plan> AccountPageController::resolveCurrentPlan(const std::optional<User>& user,
                                                              const QList<Plan>& plans) {
    if (!user || !user->planId)
        return std::nullopt;
    for (const Plan& plan : plans) {
        if (plan.id == user->planId)
            return plan;
    }
    const QString key = QString::number(*user->planId);
    for (const Plan& plan : plans) {
        if (plan.key == key)
            return plan;
    }
    return std::nullopt;
}

QVariant AccountPageController::currentPlanValue() const {
    const std::optional<Plan> plan =
        resolveCurrentPlan(auth_ ? auth_->user() : std::nullopt, plans_);
    // A wrapped nullptr reaches QML as null; an empty QVariant would arrive as undefined.
    return plan ? QVariant::fromValue(*plan) : QVariant::fromValue(nullptr);
}

bool AccountPageController::subscriptionActive() const {
    return auth_ && auth_->user() && auth_->user()->subscription == QStringLiteral("active");
}

QString AccountPageController::formatDate(const QVariant& text) {
    const QString value = text.isNull() ? QString() : text.toString();
    if (value.isEmpty())
        return QString();
    const std::optional<QDateTime> moment = parseIsoDateTime(value);
    if (!moment)
        return value;
    // The shift to local time can change the day: 23:30 UTC on 31 January reads 01:30 on 1
    // February at UTC+2.
    return moment->toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm"));
}

QString AccountPageController::formatPrice(const QVariant& priceCents, const QVariant& currency) {
    if (priceCents.isNull() || !priceCents.isValid())
        return QString();
    const qint64 cents = priceCents.toLongLong();
    // Negated as unsigned because the lowest qint64 has no positive counterpart; -1999 becomes
    // 1999, and the sign is put back as text below.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : cents;
    const QString code = currency.isNull() ? QString() : currency.toString().toUpper();
    return QStringLiteral("%1%2.%3 %4")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
        .arg(code);
}

void AccountPageController::load() {
    detach(loadSteps(this));
}

QCoro::Task<> AccountPageController::loadSteps(Self self) {
    self->refreshing_ = true;
    Q_EMIT self->changed();
    AuthProvider* auth = self->auth_;
    if (!auth->user()) {
        try {
            co_await auth->tryAutoLogin();
        } catch (...) {
            // Without an account the sections say so; the loads below still run.
        }
    }
    if (!self)
        co_return;

    // The shared objects outlive the page; their loads never fail towards the caller.
    std::vector<QCoro::Task<>> together;
    // QCoro tasks start running when they are created, so all four loads are under way before the
    // first is awaited; the loop below only collects their ends.
    together.push_back(self->userUsage_->loadUsage());
    together.push_back(self->deviceUsage_->loadUsage());
    together.push_back(self->history_->loadHistory());
    together.push_back(loadPlans(self));
    for (QCoro::Task<>& task : together)
        co_await task;

    if (!self)
        co_return;
    // Cleared only after all four loads have ended, so refreshing outlasts plansLoading.
    self->refreshing_ = false;
    Q_EMIT self->changed();
}

QCoro::Task<> AccountPageController::loadPlans(Self self) {
    self->plansLoading_ = true;
    self->planError_.clear();
    Q_EMIT self->changed();
    ApiProvider* api = self->api_;
    try {
        const QList<Plan> plans = co_await api->getPlans();
        // A failed load skips this, so the earlier list, and the current plan found in it, stay in
        // place beside the error.
        if (self)
            self->plans_ = plans;
    } catch (...) {
        // Taken before the page is tested, so this call is made even when the page has gone.
        const QString text = currentFailureWords(QStringLiteral("Account page plans"));
        if (self)
            self->planError_ = text;
    }
    if (!self)
        co_return;
    self->plansLoading_ = false;
    Q_EMIT self->changed();
}

}  // namespace vesk
