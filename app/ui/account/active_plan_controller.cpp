/*
 * Tells whether the account has an active plan and looks up its name. Every account or provider
 * change runs followAccount(), which starts a plan-list request when the current plan has no name
 * yet. The answer is stored with the plan id it was made for, and planName() compares that id with
 * the account's.
 */
#include "app/ui/account/active_plan_controller.h"

#include "app/providers/api_provider.h"
#include "app/providers/auth_provider.h"
#include "app/services/failure_words.h"
#include "app/ui/account/account_page_controller.h"
#include "app/utils/detached_task.h"
#include "app/utils/print.h"

namespace vesk {

void ActivePlanController::setAuthProvider(AuthProvider* auth) {
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    auth_ = auth;
    // Connected to followAccount() rather than straight to changed(), because an account change
    // may also call for a new name.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ActivePlanController::followAccount);
    Q_EMIT dependenciesChanged();
    followAccount();
}

void ActivePlanController::setApiProvider(ApiProvider* api) {
    api_ = api;
    Q_EMIT dependenciesChanged();
    // The account may have arrived before the API, in which case the name could not be asked for
    // until now.
    followAccount();
}

bool ActivePlanController::active() const {
    return auth_ && auth_->isAuthenticated() && auth_->user() && auth_->user()->hasActivePlan();
}

// After a change of plan the old name is withheld at once, as its id no longer matches.
QString ActivePlanController::planName() const {
    return active() && namedPlanId_ == auth_->user()->planId ? name_ : QString();
}

void ActivePlanController::followAccount() {
    Q_EMIT changed();
    // naming_ keeps a burst of account changes down to one request at a time.
    if (active() && namedPlanId_ != auth_->user()->planId && !naming_ && api_)
        detach(nameSteps(this));
}

QCoro::Task<> ActivePlanController::nameSteps(QPointer<ActivePlanController> self) {
    self->naming_ = true;
    ApiProvider* api = self->api_;
    std::optional<QList<Plan>> plans;
    try {
        plans = co_await api->getPlans();
    } catch (...) {
        // Without the list the view says "Current Plan"; the next account change tries again.
        debugPrint(QStringLiteral("Plan name not loaded: ") +
                   describeCurrentFailure().technicalText);
    }
    if (!self)
        co_return;
    self->naming_ = false;
    // Read again after the wait, so the name is resolved for the account as it is now, not as it
    // was when the request began.
    const std::optional<User> user = self->auth_ ? self->auth_->user() : std::nullopt;
    if (plans && user && user->planId) {
        const std::optional<Plan> plan = AccountPageController::resolveCurrentPlan(user, *plans);
        // The id is kept even when the list has no such plan; the name is then empty and the same
        // id is not looked up again.
        self->namedPlanId_ = *user->planId;
        self->name_ = plan ? plan->name : QString();
    }
    // Emits the signal only, without going through followAccount(), so a failed load does not
    // immediately start another.
    Q_EMIT self->changed();
}

}  // namespace vesk
