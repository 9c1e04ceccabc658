#pragma once

#include <optional>

#include <QVariantMap>

#include "app/model/admin_plan.h"
#include "app/utils/json.h"

namespace vesk {

// The plan form's values as its view edits them: seven texts keyed by the plan body's JSON keys.
namespace plan_form {

// The values of `plan`, or those of a new plan: empty texts with "0" in the two numbers.
QVariantMap initialValues(const std::optional<AdminPlan>& plan);

// The plan body in the backend's key order: texts trimmed, the two numbers read as decimal
// integers (blanks around them allowed) or 0.
Json body(const QVariantMap& values);

}  // namespace plan_form
}  // namespace vesk
