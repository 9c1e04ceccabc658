#pragma once

#include <QDir>

namespace vesk::screenshots {

// The sign-in page (both tabs, its error box, the password-reset dialog), the sign-up page with
// its field errors, the plans of a guest and of an account (a refused checkout, then a plan
// bought on the backend's checkout page and shown active) and the account page with that plan
// and its history; also at the smallest window size. Then the backend stops: the account page and
// the plans report it.
void takeAccountScreens(const QDir& folder);

// A new user signing in while the backend cannot be reached.
void takeAccountScreensOffline(const QDir& folder);

// The account page while one of its sections cannot be loaded and the others can.
void takeAccountSectionFailure(const QDir& folder);

}  // namespace vesk::screenshots
