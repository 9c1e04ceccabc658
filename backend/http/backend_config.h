#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vesk::backend {

struct BackendConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::filesystem::path database;
    std::int64_t tokenLifetimeMinutes = 15;
    // Origin the browser uses for the checkout pages; empty means http://host:port.
    std::string publicUrl;
    int threads = 128;  // each open connection holds one while it is kept alive
    bool accessLog = false;
    // The time a client has to send one whole request.
    int requestTimeoutSeconds = 10;
    // Sign-in attempts (password or code) allowed at once, refilled at that many per ten
    // minutes: per client address, and per account for password sign-ins.
    int signInsPerAddress = 20;
    int signInsPerAccount = 10;
    // Sign-ups and password-reset requests allowed per client address and ten minutes.
    int signUpsPerAddress = 5;
    int resetsPerAddress = 5;
    // Addresses of reverse proxies in front (nginx) whose "X-Real-IP" names the client.
    std::vector<std::string> trustedProxies;
    // Origins (scheme://host[:port]) a checkout may send the browser back to, besides the
    // backend's own public origin.
    std::vector<std::string> returnOrigins;
};

}  // namespace vesk::backend
