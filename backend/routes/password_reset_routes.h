#pragma once

#include "http/api_server.h"
#include "model/user_repository.h"

namespace vesk::backend {

// Password reset that completes: the link mailed for a reset request opens a page of the
// backend where the new password is set. Setting it uses the link up and signs the account
// out everywhere.
class PasswordResetRoutes {
public:
    static void install(ApiServer& server);
    // Makes a link for the account and mails it; a mail that cannot be sent is only logged.
    static void mailLink(RequestContext& context, const UserRecord& user);

private:
    static void showForm(RequestContext& context);
    static void setPassword(RequestContext& context);
};

}  // namespace vesk::backend
