#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Every endpoint of the backend.
void installAllRoutes(ApiServer& server);

}  // namespace vesk::backend
