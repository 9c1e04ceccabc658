/*
 * Carries a plan purchase from a price id to an activated plan through a stored checkout session.
 * createCheckout checks the return addresses and the plan, stores a session for the signed-in user
 * and answers a page address holding its token. The page and its two buttons need no sign-in: the
 * token in the path finds the session, and openSession decides whether it can still be acted on.
 * Paying marks the session and applies the plan in one transaction, cancelling only marks it, and
 * both then send the browser to an address stored with the session.
 */
#include "routes/checkout_routes.h"

#include <cctype>
#include <cstdio>

#include "http/html_page.h"
#include "http/http_error.h"
#include "http/return_origins.h"
#include "model/checkout_sessions.h"
#include "model/plan_activation.h"
#include "model/plan_repository.h"
#include "model/user_repository.h"
#include "security/secret_token.h"
#include "storage/write_transaction.h"
#include "util/text.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// The group around the token becomes matches[1], which openSession and showCheckout read. The
// address built in createCheckout and the form actions in showCheckout must keep to this shape, or
// the browser finds no route.
constexpr const char* kTokenPattern = "/checkout/([A-Za-z0-9_-]{16,128})";

// Returns the trimmed address as sent once its scheme, its characters and its origin have passed.
// This happens before the session is stored, because the later redirects use the stored value with
// no further check.
std::string returnAddress(const RequestContext& context, const JsonBody& body, const char* key) {
    const auto url = trim(body.requiredString(key, 2048));
    const auto lower = [&url](std::size_t n) {
        std::string prefix = url.substr(0, n);
        for (auto& c : prefix) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return prefix;
    };
    const bool web = lower(7) == "http://" || lower(8) == "https://";
    const bool clean = url.find_first_of(" \t\r\n<>\"") == std::string::npos;
    if (!web || !clean) {
        throw HttpError::invalid(std::string("The ") + key +
                                 " field must be an http or https address.");
    }
    if (!ReturnOrigins(context.config.publicUrl, context.config.returnOrigins).allows(url)) {
        throw HttpError::invalid(std::string("The ") + key +
                                 " field must be an address of this service.");
    }
    return url;
}

// Splits the cents by whole-number division, so no rounding occurs: 1205 with currency "usd" and
// interval "month" gives "12.05 USD / month". The two-digit format keeps the zero in ".05", and an
// empty currency or interval drops its part.
std::string priceText(const PlanRecord& plan) {
    char amount[64];
    std::snprintf(amount, sizeof amount, "%lld.%02lld",
                  static_cast<long long>(plan.priceCents / 100),
                  static_cast<long long>(plan.priceCents % 100));
    std::string text = amount;
    if (!plan.currency.empty()) {
        std::string currency = plan.currency;
        for (auto& c : currency) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        text += " " + currency;
    }
    if (!plan.interval.empty()) {
        text += " / " + plan.interval;
    }
    return text;
}

// Title and message are escaped here, so callers pass plain text; markup in them would show up
// literally.
void showMessagePage(RequestContext& context, int status, const std::string& title,
                     const std::string& message) {
    context.html(status, HtmlPage::render(title, "<h1>" + HtmlPage::escape(title) +
                                                     "</h1><p class=\"muted\">" +
                                                     HtmlPage::escape(message) + "</p>"));
}

// The session behind the address, if it can still be acted on; otherwise the page that says
// why has been answered (or the browser sent where a finished session leads).
std::optional<CheckoutSession> openSession(RequestContext& context) {
    const auto token = context.request.matches[1].str();
    const auto session = CheckoutSessions(context.db).findByToken(token);
    if (!session) {
        showMessagePage(context, 404, "Checkout not found",
                        "This checkout does not exist. Start again from the app.");
        return std::nullopt;
    }
    // The finished states are tested before the expiry, so a session paid in time still leads to
    // its success address afterwards instead of to the expired page.
    if (session->status == "paid") {
        context.redirect(session->successUrl);
        return std::nullopt;
    }
    if (session->status == "canceled") {
        context.redirect(session->cancelUrl);
        return std::nullopt;
    }
    // A session whose expiry equals the current time already counts as expired.
    if (session->expiresAt <= Timestamp::now()) {
        showMessagePage(context, 410, "Checkout expired",
                        "This checkout has expired. Start again from the app.");
        return std::nullopt;
    }
    return session;
}

}  // namespace

void CheckoutRoutes::install(ApiServer& server) {
    server.post("/api/stripe/checkout", Access::SignedIn, createCheckout);
    server.get(kTokenPattern, Access::Anyone, showCheckout);
    server.post(std::string(kTokenPattern) + "/pay", Access::Anyone, pay);
    server.post(std::string(kTokenPattern) + "/cancel", Access::Anyone, cancel);
    server.get("/payment-success", Access::Anyone, paymentSucceeded);
    server.get("/payment-cancel", Access::Anyone, paymentCanceled);
}

void CheckoutRoutes::createCheckout(RequestContext& context) {
    const auto body = context.body();
    const auto priceId = body.optionalString("price_id");
    if (!priceId || trim(*priceId).empty()) {
        throw HttpError::invalid("The price_id field is required.");
    }
    const auto successUrl = returnAddress(context, body, "success_url");
    const auto cancelUrl = returnAddress(context, body, "cancel_url");
    // The price id serves as a lookup key; the session stores the plan's own id, from which the
    // page and the payment load the plan again.
    const auto plan = PlanRepository(context.db).findByStripePriceId(trim(*priceId));
    if (!plan) {
        throw HttpError::invalid("No plan has this price_id.");
    }
    if (plan->isFree()) {
        throw HttpError::invalid("The free plan needs no checkout.");
    }
    const auto token = inWriteTransaction(context.db, [&] {
        return CheckoutSessions(context.db)
            .create(context.user().id, plan->id, successUrl, cancelUrl);
    });
    context.json(200, Json{{"url", context.config.publicUrl + "/checkout/" + token}});
}

void CheckoutRoutes::showCheckout(RequestContext& context) {
    const auto session = openSession(context);
    // An empty result means openSession has already written the answer, so nothing more may be
    // written here.
    if (!session) {
        return;
    }
    const auto plan = PlanRepository(context.db).find(session->planId);
    const auto user = UserRepository(context.db).find(session->userId);
    const auto token = HtmlPage::escape(context.request.matches[1].str());
    std::string body = "<h1>Vesk VPN checkout</h1>";
    body += "<p class=\"muted\">Test checkout served by the Vesk backend: nothing is charged.</p>";
    body += "<p>Plan: <strong id=\"plan-name\">" + HtmlPage::escape(plan->name) + "</strong></p>";
    body += "<p class=\"price\" id=\"plan-price\">" + HtmlPage::escape(priceText(*plan)) + "</p>";
    if (user && user->email) {
        body += "<p class=\"muted\">Account: " + HtmlPage::escape(*user->email) + "</p>";
    }
    body += "<form method=\"post\" action=\"/checkout/" + token +
            "/pay\"><button id=\"pay-button\" type=\"submit\">Pay</button></form>";
    body += "<form method=\"post\" action=\"/checkout/" + token +
            "/cancel\"><button id=\"cancel-button\" type=\"submit\">Cancel</button></form>";
    context.html(200, HtmlPage::render("Vesk VPN checkout", body));
}

void CheckoutRoutes::pay(RequestContext& context) {
    // The plan's new term follows from the account's current one, which another payment may
    // change at the same time: serializable.
    const auto session = inWriteTransaction(context.db, [&] {
        // Looked up inside the transaction, so that the status check, the marking and the plan
        // change stand or fall together.
        auto session = openSession(context);
        // Of two payments of one session only one goes on; the other answers as for a session
        // already paid.
        if (!session || !CheckoutSessions(context.db).complete(session->id, "paid")) {
            // An empty session has had its answer from the first openSession. One that could not
            // be completed is looked up again, so that its new status picks the redirect; the
            // empty result then stops the code below from answering twice.
            return session ? openSession(context) : session;
        }
        const auto plan = PlanRepository(context.db).find(session->planId);
        const auto user = UserRepository(context.db).find(session->userId);
        PlanChange change;
        change.paymentType = "stripe";
        change.notes = "Paid on the test checkout page";
        // Account 42 gets "cus_local_42" on each payment, while the subscription id takes the
        // first 16 characters of a fresh token.
        change.stripeCustomerId = "cus_local_" + std::to_string(user->id);
        change.stripeSubscriptionId = "sub_local_" + SecretToken::generate().substr(0, 16);
        PlanActivation(context.db).apply(*user, *plan, change);
        return session;
    });
    if (!session) {
        return;
    }
    context.redirect(session->successUrl);
}

void CheckoutRoutes::cancel(RequestContext& context) {
    // Follows the same steps as pay, but computes nothing from the account's current plan, which
    // is pay's reason for the stricter isolation.
    const auto session = inWriteTransaction(context.db, WriteIsolation::ReadCommitted, [&] {
        auto session = openSession(context);
        if (!session || !CheckoutSessions(context.db).complete(session->id, "canceled")) {
            return session ? openSession(context) : session;
        }
        return session;
    });
    if (!session) {
        return;
    }
    context.redirect(session->cancelUrl);
}

// Fixed text that reads no session: pay activates the plan before it redirects, so opening or
// reloading this page changes nothing.
void CheckoutRoutes::paymentSucceeded(RequestContext& context) {
    showMessagePage(context, 200, "Payment successful",
                    "Thank you. Your plan is active; you can go back to Vesk VPN.");
}

void CheckoutRoutes::paymentCanceled(RequestContext& context) {
    showMessagePage(context, 200, "Payment cancelled",
                    "Nothing was charged. You can go back to Vesk VPN and choose a plan any time.");
}

}  // namespace vesk::backend
