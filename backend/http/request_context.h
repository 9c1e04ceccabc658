#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "http/backend_config.h"
#include "http/client_address.h"
#include "http/json_body.h"
#include "http/throttles.h"
#include "model/session_store.h"
#include "storage/db_connection.h"
#include "storage/page_request.h"
#include "util/json.h"

namespace vesk::backend {

// Everything a route handler works with for one request.
class RequestContext {
public:
    RequestContext(const httplib::Request& request, httplib::Response& response, DbConnection& db,
                   const BackendConfig& config, Throttles& throttles)
        : request(request), response(response), db(db), config(config), throttles(throttles) {}

    const httplib::Request& request;
    httplib::Response& response;
    DbConnection& db;
    const BackendConfig& config;  // publicUrl always set
    Throttles& throttles;
    std::optional<AuthenticatedUser> caller;

    // The signed-in caller; only on routes that require one.
    const AuthenticatedUser& user() const { return *caller; }
    JsonBody body() const { return JsonBody::parse(request.body); }
    // The numeric path parameter; a value that is no id answers 404 with `notFoundMessage`.
    std::int64_t pathId(const std::string& notFoundMessage, std::size_t index = 1) const;
    // page, pageSize or per_page, search, sortBy, sortDir from the query.
    PageRequest pageRequest() const;
    SessionStore sessions() const { return SessionStore(db, config.tokenLifetimeMinutes); }
    std::string clientAddress() const { return clientAddressOf(request, config.trustedProxies); }

    void json(int status, const Json& body) const;
    void html(int status, const std::string& page) const;
    void redirect(const std::string& url) const;
};

}  // namespace vesk::backend
