#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

// Random bearer secrets (access, refresh and checkout tokens). Only their hash is stored, so
// a copy of the database grants nothing.
class SecretToken {
public:
    // 32 random bytes as URL-safe base64 without padding.
    static std::string generate();
    // BLAKE2b-256 of the token, as raw bytes for a BLOB column.
    static std::string hash(std::string_view token);
};

}  // namespace vesk::backend
