#pragma once

#include <optional>

#include <QStringList>
#include <QVariantMap>

#include "app/model/admin_plan.h"
#include "app/utils/json.h"

namespace vesk {

// The plan form's values as its view edits them, keyed by the plan body's JSON keys, except
// that the price is "price": an amount in the currency's major unit as typed ("9.99"); the
// body carries it in minor units as "price_cents". Currency and interval are chosen from lists.
namespace plan_form {

// The currencies offered, as the backend stores them (lower case); a plan's own currency is
// offered too when it is none of these.
QStringList offeredCurrencies();

// The values of `plan`, or those of a new plan: a monthly price of 0 in dollars, the other
// texts empty and no traffic limit.
QVariantMap initialValues(const std::optional<AdminPlan>& plan);

// The plan body in the backend's key order: texts trimmed, the price read as money of the
// chosen currency (empty is 0), the traffic limit as a decimal integer (blanks around it
// allowed) or 0. None when the price is no amount of that currency.
std::optional<Json> body(const QVariantMap& values);

}  // namespace plan_form
}  // namespace vesk
