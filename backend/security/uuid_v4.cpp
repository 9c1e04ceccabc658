/*
 * Builds a UUID from 16 random bytes by fixing the version and variant bits and writing the rest
 * as hex.
 */
#include "security/uuid_v4.h"

#include <sodium.h>

namespace vesk::backend {

std::string makeUuidV4() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Only the high bits are overwritten: 0xab becomes 0x4b here, and 0xff becomes 0xbf below.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace vesk::backend
