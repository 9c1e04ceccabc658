#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "http/backend_config.h"
#include "http/front_server.h"
#include "http/request_context.h"
#include "http/throttles.h"
#include "storage/connection_pool.h"

namespace vesk::backend {

// Who may call a route.
enum class Access {
    Anyone,         // no token looked at
    GuestOrUser,    // works without a token; a token that is sent must be valid
    SignedIn,       // 401 without a valid token
    Administrator,  // and 403 for an account that is not an administrator
};

// The HTTP side: routes, the caller's identity, limits, and one JSON error form for every
// refusal. Every handler runs with its own pooled database connection.
class ApiServer {
public:
    using Handler = std::function<void(RequestContext&)>;

    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::size_t kMaxHeaderCount = 64;
    static constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
    // At most this many connections are held open; a full house drops the one that has waited
    // longest for a request.
    static constexpr std::size_t kMaxConnections = 1024;

    explicit ApiServer(BackendConfig config);
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    void get(const std::string& pattern, Access access, Handler handler);
    void post(const std::string& pattern, Access access, Handler handler);
    void put(const std::string& pattern, Access access, Handler handler);
    void del(const std::string& pattern, Access access, Handler handler);

    // Binds the listening socket; answers the port (useful with port 0).
    int bind();
    // Serves until stop().
    void run();
    void stop() { server_.stop(); }
    const BackendConfig& config() const { return config_; }

private:
    httplib::Server::Handler wrap(Access access, Handler handler);
    void identifyCaller(RequestContext& context, Access access) const;
    void installLimitsAndErrors();

    BackendConfig config_;
    ConnectionPool pool_;
    Throttles throttles_;
    FrontServer server_;
};

}  // namespace vesk::backend
