/*
 * Makes random tokens as text and the unkeyed digests that stand for them; equal tokens give equal
 * digests, so a stored one can be found by comparison.
 */
#include "security/secret_token.h"

#include <sodium.h>

namespace vesk::backend {

std::string SecretToken::generate() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, kVariant)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, kVariant);
    return text;
}

std::string SecretToken::hash(std::string_view token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    // The digest may contain zero bytes, so its length is passed explicitly.
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace vesk::backend
