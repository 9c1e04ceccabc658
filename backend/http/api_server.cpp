/*
 * Turns each registered route into a cpp-httplib handler that leases a database connection,
 * settles who is calling, runs the route's code and maps what it throws to a JSON error. get(),
 * post(), put() and del() all go through wrap(), so a route added with them cannot skip the access
 * check. Limits and the hooks for errors and logging are installed by the constructor. bind() must
 * come before run(); it writes the port really bound, and a public URL if none was set, back into
 * the configuration.
 */
#include "http/api_server.h"

#include <cctype>

#include "http/client_address.h"
#include "http/http_error.h"
#include "security/password_hasher.h"
#include "storage/db_error.h"
#include "util/log.h"

namespace vesk::backend {

namespace {

void writeError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(Json{{"message", message}}.dump(), "application/json");
}

// Adds the wait the error carries, if any, as a Retry-After header; the body has the same form as
// above.
void writeError(httplib::Response& response, const HttpError& error) {
    if (error.retryAfter()) {
        response.set_header("Retry-After", std::to_string(error.retryAfter()->count()));
    }
    writeError(response, error.status(), error.what());
}

// Answers the token after a "Bearer " prefix in any letter case, or none when the header is
// missing, has another scheme or holds only spaces after the prefix. "BEARER   abc" gives "abc".
std::optional<std::string> bearerToken(const httplib::Request& request, const char* header) {
    const auto value = request.get_header_value(header);
    constexpr std::string_view kScheme = "bearer ";
    // A value this short has no room for a token, and the check keeps value[i] below in range.
    if (value.size() <= kScheme.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        // tolower is undefined for negative values, which a plain char above 127 may have; hence
        // the cast.
        if (std::tolower(static_cast<unsigned char>(value[i])) != kScheme[i]) {
            return std::nullopt;
        }
    }
    auto token = value.substr(kScheme.size());
    const auto first = token.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    return token.substr(first);
}

// Texts for refusals that arrive at the error handler with a status but no body.
std::string standardMessage(int status) {
    switch (status) {
        case 400:
            return "The request is malformed.";
        case 404:
            return "Not found.";
        case 413:
            return "The request body is too large.";
        case 414:
            return "The request address is too long.";
        default:
            return "The request failed.";
    }
}

// The checkout token in a page address is a secret: logs show only its route.
std::string loggablePath(const std::string& path) {
    // "/checkout/abc/pay" is logged as "/checkout/…/pay", and "/checkout/abc" as "/checkout/…".
    constexpr std::string_view kCheckout = "/checkout/";
    if (path.rfind(kCheckout, 0) == 0) {
        const auto rest = path.find('/', kCheckout.size());
        return std::string(kCheckout) + "…" + (rest == std::string::npos ? "" : path.substr(rest));
    }
    return path;
}

}  // namespace

// config_ is declared first and so initialised first; the members after it must read config_, as
// the parameter has been moved from. The header bound comes to 16384 + 8192 + 256 + 1024 = 25856
// bytes, where four bytes per header line cover ": " and the line end.
ApiServer::ApiServer(BackendConfig config)
    : config_(std::move(config)),
      pool_(config_.database),
      throttles_(config_),
      server_(FrontServer::Limits{
          // The request line (up to 8 KiB, as cpp-httplib allows) and the header lines with
          // their separators; the exact count of header bytes follows before routing.
          {kMaxHeaderBytes + 8 * 1024 + 4 * kMaxHeaderCount + 1024, kMaxHeaderCount, kMaxBodyBytes},
          std::chrono::seconds(config_.requestTimeoutSeconds),
          std::chrono::seconds(5),
          std::chrono::seconds(10),
          kMaxConnections,
          config_.threads,
          10000}) {
    // A quarter of the workers may wait for password hashing; the rest keep serving.
    PasswordHasher::setQueueLimit(static_cast<std::size_t>(config_.threads) / 4);
    server_.set_tcp_nodelay(true);
    server_.set_payload_max_length(kMaxBodyBytes);
    server_.set_default_headers({{"Cache-Control", "no-store"}});
    installLimitsAndErrors();
}

void ApiServer::installLimitsAndErrors() {
    server_.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            // Only names and values count here, not separators, and a repeated header counts each
            // time. Exactly 16384 bytes still pass.
            std::size_t bytes = 0;
            for (const auto& [name, value] : request.headers) {
                bytes += name.size() + value.size();
            }
            if (request.headers.size() > kMaxHeaderCount || bytes > kMaxHeaderBytes) {
                writeError(response, 431, "The request headers are too large.");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // Fills in a JSON message for refusals that carry no body of their own (no route, too
    // large a body, a request that does not parse).
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            // cpp-httplib calls this for statuses from 400 up, including those that writeError()
            // has answered already. Without this check the route's own message would be replaced
            // by the standard one.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            writeError(response, response.status, standardMessage(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // wrap() catches std::exception itself, so from a route only a thrown object of some other
    // type gets here.
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            writeError(response, 500, "Internal server error.");
        });
    if (config_.accessLog) {
        server_.set_logger(
            [this](const httplib::Request& request, const httplib::Response& response) {
                logLine(clientAddressOf(request, config_.trustedProxies) + " " + request.method +
                        " " + loggablePath(request.path) + " " + std::to_string(response.status));
            });
    }
}

// Sets the caller from the token or throws. A token that fails is refused even where guests are
// allowed, instead of quietly serving its sender as a guest; where anyone may call, a stale token
// does no harm because it is not read.
void ApiServer::identifyCaller(RequestContext& context, Access access) const {
    if (access == Access::Anyone) {
        return;
    }
    auto token = bearerToken(context.request, "Authorization");
    if (!token) {
        // Consulted only when Authorization holds no bearer token, for example because it carries
        // Basic credentials.
        token = bearerToken(context.request, "X-Authorization");
    }
    if (token) {
        context.caller = context.sessions().authenticate(*token);
        if (!context.caller) {
            throw HttpError::unauthenticated();
        }
    }
    if (!context.caller && access != Access::GuestOrUser) {
        throw HttpError::unauthenticated();
    }
    // The caller is set here: the check above has thrown for every access level but GuestOrUser.
    if (access == Access::Administrator && !context.caller->isAdmin) {
        throw HttpError::forbidden();
    }
}

// The lease is taken inside the try, so failing to get a connection is answered as JSON too, and
// it is released before a catch block writes the error. Catch clauses are tried in order, which is
// why the general std::exception one stands last.
httplib::Server::Handler ApiServer::wrap(Access access, Handler handler) {
    return [this, access, handler = std::move(handler)](const httplib::Request& request,
                                                        httplib::Response& response) {
        try {
            auto db = pool_.lease();
            RequestContext context(request, response, *db, config_, throttles_);
            identifyCaller(context, access);
            handler(context);
        } catch (const HttpError& error) {
            writeError(response, error);
        } catch (const PasswordHasher::Busy&) {
            writeError(response, HttpError::busy());
        } catch (const DbError& error) {
            // Passing contention: the client gets the busy answer and nothing is logged. The other
            // kinds are logged with their detail, while the client sees only a general text.
            if (error.kind() == DbError::Kind::Busy || error.kind() == DbError::Kind::Conflict) {
                writeError(response, HttpError::busy());
            } else if (error.kind() == DbError::Kind::Unavailable) {
                logFailure("database unavailable on " + request.method + " " +
                           loggablePath(request.path) + ": " + error.what());
                writeError(response, 503, "The database is unavailable. Please try again.");
            } else {
                logFailure("database error on " + request.method + " " +
                           loggablePath(request.path) + ": " + error.what());
                writeError(response, 500, "Internal server error.");
            }
        } catch (const std::exception& error) {
            logFailure("error on " + request.method + " " + loggablePath(request.path) + ": " +
                       error.what());
            writeError(response, 500, "Internal server error.");
        }
    };
}

void ApiServer::get(const std::string& pattern, Access access, Handler handler) {
    server_.Get(pattern, wrap(access, std::move(handler)));
}

void ApiServer::post(const std::string& pattern, Access access, Handler handler) {
    server_.Post(pattern, wrap(access, std::move(handler)));
}

void ApiServer::put(const std::string& pattern, Access access, Handler handler) {
    server_.Put(pattern, wrap(access, std::move(handler)));
}

void ApiServer::del(const std::string& pattern, Access access, Handler handler) {
    server_.Delete(pattern, wrap(access, std::move(handler)));
}

// Both ways of binding report failure as -1, so one check below covers them.
int ApiServer::bind() {
    int port = config_.port;
    if (port == 0) {
        port = server_.bind_to_any_port(config_.host);
    } else if (!server_.bind_to_port(config_.host, port)) {
        port = -1;
    }
    // The backlog can only be widened on a socket that is bound, so the order of the two
    // conditions matters.
    if (port < 0 || !server_.widenBacklog()) {
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port));
    }
    // With port 0 configured, the URL below and config() need the port the system picked.
    config_.port = port;
    if (config_.publicUrl.empty()) {
        const bool ipv6 = config_.host.find(':') != std::string::npos;
        config_.publicUrl = "http://" + (ipv6 ? "[" + config_.host + "]" : config_.host) + ":" +
                            std::to_string(port);
    }
    return port;
}

void ApiServer::run() {
    // Blocks the calling thread; bind() must have succeeded before.
    server_.listen_after_bind();
}

}  // namespace vesk::backend
