#pragma once

#include <memory>
#include <optional>

#include <qcorotask.h>
#include <QByteArray>
#include <QString>

#include "app/services/app_environment.h"
#include "app/services/auth_service.h"
#include "app/services/http_client.h"
#include "app/utils/json.h"

namespace vesk {

// One AuthService for all backend clients over the same secure store, made at first use, so
// that they join one another's token refreshes.
std::shared_ptr<const AuthService> sharedAuthService(const AppEnvironment& environment);

// Sends one request with the authorised header set (the basic set alone when no valid token
// can be had). A 401, or a 403 saying the account is disabled, ends the stored sign-in
// (AuthService::endRefusedSession) before the answer is handed back; judging the status is the
// caller's. Holds what it uses, so the caller may go away meanwhile.
QCoro::Task<HttpResponse> sendAuthorised(std::shared_ptr<const AuthService> auth, HttpClient http,
                                         QByteArray method, QString path,
                                         std::optional<Json> body = std::nullopt);

}  // namespace vesk
