/*
 * Lets an account holder choose a new password through a mailed link. mailLink stores a reset
 * token and sends its address; showForm checks that the token still names an account and shows the
 * form, which posts back to the same address. setPassword checks the token and the input, then
 * redeems the token, stores the new hash and revokes the account's sessions in one transaction.
 */
#include "routes/password_reset_routes.h"

#include "http/html_page.h"
#include "model/password_resets.h"
#include "security/password_hasher.h"
#include "storage/write_transaction.h"
#include "util/log.h"

namespace vesk::backend {

namespace {

// The group becomes matches[1], the token; the link built in mailLink must match this pattern.
constexpr const char* kPagePattern = "/password/reset/([A-Za-z0-9_-]{16,128})";
// The form's minlength attributes and the error text repeat this 8 as plain text, so a change has
// to be made there too.
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::size_t kMaxPasswordLength = 1024;
constexpr const char* kTitle = "Reset your password";

void showInvalidLink(RequestContext& context) {
    context.html(404, HtmlPage::message("Link not valid",
                                        "This reset link is not valid or has expired. Ask for "
                                        "a new one from the app."));
}

// An empty error means the first showing, answered with 200; otherwise the form comes back with
// the message and status 422. The form has no action, so the browser posts to the current address
// and the token travels in the path.
void answerForm(RequestContext& context, const std::string& error) {
    std::string body = "<h1>" + HtmlPage::escape(kTitle) + "</h1>";
    if (!error.empty()) {
        body += "<p id=\"form-error\" class=\"error\">" + HtmlPage::escape(error) + "</p>";
    }
    body +=
        "<form method=\"post\">"
        "<p><label for=\"new-password\">New password</label><br>"
        "<input id=\"new-password\" name=\"password\" type=\"password\" "
        "autocomplete=\"new-password\" minlength=\"8\" required></p>"
        "<p><label for=\"confirm-password\">Repeat the new password</label><br>"
        "<input id=\"confirm-password\" name=\"password_confirmation\" type=\"password\" "
        "autocomplete=\"new-password\" minlength=\"8\" required></p>"
        "<button id=\"reset-button\" type=\"submit\">Set password</button></form>";
    context.html(error.empty() ? 200 : 422, HtmlPage::render(kTitle, body));
}

}  // namespace

void PasswordResetRoutes::install(ApiServer& server) {
    server.get(kPagePattern, Access::Anyone, showForm);
    server.post(kPagePattern, Access::Anyone, setPassword);
}

// The user must have an email address, as it is dereferenced unchecked. The token is stored before
// the mail goes out, so the write transaction is not held open while sending. A failed send is
// logged and not passed on, so the caller cannot tell it from a sent one.
void PasswordResetRoutes::mailLink(RequestContext& context, const UserRecord& user) {
    const auto token =
        inWriteTransaction(context.db, [&] { return PasswordResets(context.db).create(user.id); });
    const auto link = context.config.publicUrl + "/password/reset/" + token;
    try {
        context.mailer.send(*user.email, "Reset your Vesk VPN password",
                            "Someone asked to reset the password of your Vesk VPN account.\r\n"
                            "To choose a new password, open this link within an hour:\r\n\r\n" +
                                link +
                                "\r\n\r\nIf it was not you, ignore this message: your password "
                                "stays as it is.");
    } catch (const std::exception& error) {
        logFailure("password reset mail for account " + std::to_string(user.id) +
                   " not sent: " + error.what());
    }
}

void PasswordResetRoutes::showForm(RequestContext& context) {
    if (!PasswordResets(context.db).accountOf(context.request.matches[1].str())) {
        showInvalidLink(context);
        return;
    }
    answerForm(context, "");
}

void PasswordResetRoutes::setPassword(RequestContext& context) {
    const auto token = context.request.matches[1].str();
    // An early check that spares the slow hashing for a dead link; it does not use the token up,
    // so a rejected password can be corrected and sent again.
    if (!PasswordResets(context.db).accountOf(token)) {
        showInvalidLink(context);
        return;
    }
    httplib::Params form;
    httplib::detail::parse_query_text(context.request.body, form);
    const auto field = [&form](const char* name) {
        const auto found = form.find(name);
        // A missing field reads as empty; for the password that fails the length check below.
        return found == form.end() ? std::string() : found->second;
    };
    const auto password = field("password");
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength) {
        answerForm(context, "The password must be at least 8 characters.");
        return;
    }
    if (password != field("password_confirmation")) {
        answerForm(context, "The two passwords do not match.");
        return;
    }
    // Hashing is slow: done before the write lock is taken.
    const auto hash = PasswordHasher::hash(password);
    // The token may have been used or have expired since the first check, so redeem decides. If it
    // names no account, neither the password nor the sessions are touched.
    const bool changed = inWriteTransaction(context.db, [&] {
        const auto userId = PasswordResets(context.db).redeem(token);
        if (!userId) {
            return false;
        }
        UserRepository(context.db).setPasswordHash(*userId, hash);
        context.sessions().revokeAll(*userId);
        return true;
    });
    if (!changed) {
        showInvalidLink(context);
        return;
    }
    context.html(200, HtmlPage::message("Password changed",
                                        "Your password has been changed. Sign in with it in "
                                        "the app; every device that was signed in has been "
                                        "signed out."));
}

}  // namespace vesk::backend
