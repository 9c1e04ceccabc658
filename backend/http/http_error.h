#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace vesk::backend {

// A refusal that a handler raises; answered as {"message": ...} with its status, and with
// "Retry-After" when it says when to come back.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, const std::string& message,
              std::optional<std::chrono::seconds> retryAfter = std::nullopt)
        : std::runtime_error(message), status_(status), retryAfter_(retryAfter) {}

    int status() const { return status_; }
    const std::optional<std::chrono::seconds>& retryAfter() const { return retryAfter_; }

    static HttpError invalid(const std::string& message) { return {422, message}; }
    static HttpError notFound(const std::string& message) { return {404, message}; }
    static HttpError unauthenticated() { return {401, "Unauthenticated."}; }
    static HttpError forbidden() { return {403, "This action is unauthorized."}; }
    static HttpError busy() {
        return {503, "The server is busy. Please try again.", std::chrono::seconds(1)};
    }

private:
    int status_;
    std::optional<std::chrono::seconds> retryAfter_;
};

}  // namespace vesk::backend
