#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vesk::testing {

using Json = nlohmann::json;

// One answer of the backend: status, raw text, and the text decoded as JSON (null when it is
// not JSON).
struct Reply {
    int status = 0;
    std::string text;
    Json json;
    httplib::Headers headers;

    std::string header(const std::string& name) const;
    std::string message() const { return json.is_object() ? json.value("message", "") : ""; }
};

// A plain HTTP client for the backend's JSON API; a token goes out as a bearer token.
class ApiClient {
public:
    ApiClient(std::string host, int port) : host_(std::move(host)), port_(port) {}

    Reply get(const std::string& path, const std::string& token = "") const;
    Reply post(const std::string& path, const Json& body, const std::string& token = "") const;
    Reply put(const std::string& path, const Json& body, const std::string& token = "") const;
    Reply del(const std::string& path, const std::string& token = "") const;
    // Any method, body and headers, sent as they are.
    Reply send(const std::string& method, const std::string& path, const std::string& body,
               const httplib::Headers& headers) const;

    static httplib::Headers bearer(const std::string& token, const char* header = "Authorization");

private:
    std::string host_;
    int port_;
};

}  // namespace vesk::testing
