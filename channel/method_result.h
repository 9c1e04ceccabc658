#pragma once

#include <string>
#include <utility>

#include "encodable_value.h"

namespace vesk::channel {

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

// The single answer to a method call: a value, an error (code and message), or the statement
// that the method is not implemented.
struct MethodResult {
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    EncodableValue value;
    std::string errorCode;
    std::string errorMessage;

    static MethodResult Success(EncodableValue value = {}) {
        return {Kind::Success, std::move(value), {}, {}};
    }
    static MethodResult Error(std::string code, std::string message) {
        return {Kind::Error, {}, std::move(code), std::move(message)};
    }
    static MethodResult NotImplemented() { return {}; }

    bool IsSuccess() const { return kind == Kind::Success; }
};

}  // namespace vesk::channel
