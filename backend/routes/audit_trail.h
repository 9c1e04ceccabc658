#pragma once

#include <string>

#include "http/request_context.h"
#include "util/json.h"

namespace vesk::backend {

// Writes the audit entry of an admin change, naming the acting administrator and the address
// the request came from. Call inside the change's own transaction.
void auditChange(RequestContext& context, const std::string& action, const std::string& type,
                 std::int64_t id, Json oldValues, Json newValues);

}  // namespace vesk::backend
