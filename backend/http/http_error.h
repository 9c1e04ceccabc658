#pragma once

#include <stdexcept>
#include <string>

namespace vesk::backend {

// A refusal that a handler raises; answered as {"message": ...} with its status.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}

    int status() const { return status_; }

    static HttpError invalid(const std::string& message) { return {422, message}; }
    static HttpError notFound(const std::string& message) { return {404, message}; }
    static HttpError unauthenticated() { return {401, "Unauthenticated."}; }
    static HttpError forbidden() { return {403, "This action is unauthorized."}; }

private:
    int status_;
};

}  // namespace vesk::backend
