#include "app/model/auth_response.h"

#include "app/model/json_fields.h"

namespace vesk {

AuthResponse AuthResponse::fromJson(const Json& object) {
    const JsonFields fields(object, "AuthResponse");
    // An answer without a token is no sign-in, whatever account it carries.
    fields.requiredString("accessToken");
    return AuthResponse{User::fromJson(fields.requiredObject("user"))};
}

}  // namespace vesk
