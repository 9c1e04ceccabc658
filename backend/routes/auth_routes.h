#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Sign-up, the three ways of signing in, token refresh, sign-out and the password-reset request.
class AuthRoutes {
public:
    static void install(ApiServer& server);

private:
    static void login(RequestContext& context);
    static void signup(RequestContext& context);
    static void loginByCode(RequestContext& context);
    static void requestPasswordReset(RequestContext& context);
    static void refresh(RequestContext& context);
    static void logout(RequestContext& context);
};

}  // namespace vesk::backend
