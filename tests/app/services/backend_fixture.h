#pragma once

#include <string>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "app/services/app_environment.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/session_tokens.h"
#include "app/utils/json.h"
#include "host/native/worker_messenger.h"
#include "tests/support/test_http_server.h"

namespace vesk::testing {

// One client environment over real parts: stores in a temporary folder, a network access
// manager, a scripted HTTP server on 127.0.0.1 as the backend, and a native worker messenger.
struct BackendFixture {
    QTemporaryDir folder;
    PreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    SecureStore secureStore{folder.filePath(QStringLiteral("secure"))};
    // Declared before the network so that the client's open connections close first; the
    // server's shutdown waits for them.
    TestHttpServer server;
    QNetworkAccessManager network;
    host::WorkerMessenger messenger;

    AppEnvironment environment() {
        return {&preferences, &secureStore, &network, &messenger,
                QUrl(QString::fromStdString(server.baseUrl()))};
    }

    // A stored sign-in whose access token runs out `secondsLeft` from now.
    void storeSession(qint64 secondsLeft, const QString& accessToken = QStringLiteral("access-1"),
                      const QString& refreshToken = QStringLiteral("refresh-1")) {
        secureStore.write(QStringLiteral("access_token"), accessToken);
        secureStore.write(QStringLiteral("refresh_token"), refreshToken);
        secureStore.write(QStringLiteral("expires_at"),
                          formatExpiry(QDateTime::currentDateTime().addSecs(secondsLeft)));
    }

    // Answers every refresh with the given tokens.
    void answerRefresh(const std::string& accessToken, const std::string& refreshToken) {
        server.on("POST", "/api/refresh",
                  TestHttpServer::Reply{200, Json{{"accessToken", accessToken},
                                                  {"refreshToken", refreshToken},
                                                  {"expiresInMinutes", 15}}
                                                 .dump()});
    }

    bool storeHas(const char* key) const {
        return secureStore.read(QString::fromLatin1(key)).has_value();
    }
};

inline Json bodyOf(const TestHttpServer::Request& request) {
    return Json::parse(request.body);
}

}  // namespace vesk::testing
