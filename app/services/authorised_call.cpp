/*
 * Hands out one cached AuthService per secure store and sends requests with the headers such a
 * service supplies. sendAuthorised() asks it for the headers, sends, and then lets it end a
 * sign-in that the answer refused. The response is returned whatever its status.
 */
#include "app/services/authorised_call.h"

#include <map>

#include "app/services/service_failures.h"

namespace vesk {

std::shared_ptr<const AuthService> sharedAuthService(const AppEnvironment& env) {
    struct Entry {
        QNetworkAccessManager* network = nullptr;
        QUrl baseUrl;
        std::shared_ptr<const AuthService> auth;
    };
    static std::map<const SecureStore*, Entry> byStore;
    Entry& entry = byStore[env.secureStore];
    // A first lookup creates an empty entry, and a changed network or base URL makes an entry
    // stale; both build a new service. Holders of the old one keep it alive.
    if (!entry.auth || entry.network != env.network || entry.baseUrl != env.apiBaseUrl)
        entry = {env.network, env.apiBaseUrl, std::make_shared<const AuthService>(env)};
    return entry.auth;
}

QCoro::Task<HttpResponse> sendAuthorised(std::shared_ptr<const AuthService> auth, HttpClient http,
                                         QByteArray method, QString path,
                                         std::optional<Json> body) {
    HttpHeaders headers = co_await auth->headers();
    HttpResponse response =
        co_await http.send(std::move(method), std::move(path), std::move(headers), std::move(body));
    if (response.status == 401)
        co_await auth->endRefusedSession(FailureKind::SessionEnded);
    else if (saysAccountDisabled(response))
        co_await auth->endRefusedSession(FailureKind::AccountDisabled);
    co_return response;
}

}  // namespace vesk
