/*
 * Sends one HTTP request per call and turns the answer into a Reply. The get, post, put and del
 * calls prepare the bearer header and body and pass them to send, which throws if no answer
 * arrives but returns error statuses like any other. A new client per request means no connection
 * is shared between calls.
 */
#include "tests/backend/api_client.h"

#include <stdexcept>

namespace vesk::testing {

std::string Reply::header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

httplib::Headers ApiClient::bearer(const std::string& token, const char* header) {
    // No token means no header at all, so callers can act as signed out.
    if (token.empty()) {
        return {};
    }
    return {{header, "Bearer " + token}};
}

Reply ApiClient::send(const std::string& method, const std::string& path, const std::string& body,
                      const httplib::Headers& headers) const {
    httplib::Client client(host_, port_);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    request.body = body;
    // A Content-Type given by the caller wins over the JSON default.
    if (!body.empty() && request.get_header_value("Content-Type").empty()) {
        request.set_header("Content-Type", "application/json");
    }
    auto result = client.send(request);
    if (!result) {
        throw std::runtime_error("no answer for " + method + " " + path + ": " +
                                 httplib::to_string(result.error()));
    }
    Reply reply;
    reply.status = result->status;
    reply.text = result->body;
    reply.headers = result->headers;
    // Text that is not JSON yields a discarded value instead of an exception; it becomes null,
    // which message() reads as empty.
    reply.json = Json::parse(reply.text, nullptr, /*allow_exceptions=*/false);
    if (reply.json.is_discarded()) {
        reply.json = nullptr;
    }
    return reply;
}

Reply ApiClient::get(const std::string& path, const std::string& token) const {
    return send("GET", path, "", bearer(token));
}

Reply ApiClient::post(const std::string& path, const Json& body, const std::string& token) const {
    return send("POST", path, body.dump(), bearer(token));
}

Reply ApiClient::put(const std::string& path, const Json& body, const std::string& token) const {
    return send("PUT", path, body.dump(), bearer(token));
}

Reply ApiClient::del(const std::string& path, const std::string& token) const {
    return send("DELETE", path, "", bearer(token));
}

}  // namespace vesk::testing
