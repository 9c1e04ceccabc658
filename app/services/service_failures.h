#pragma once

#include <QString>

#include "app/services/http_client.h"
#include "app/utils/failure.h"

namespace vesk {

// The backend answered with a status the call does not accept. The text form stays the call's
// own message (the log shows it); the status and the backend's "message" let a screen say what
// happened in the user's words.
class BackendRefusal : public Failure {
public:
    // `signIn`: a call made to sign in, where 401 means the details are wrong rather than that
    // a session ended.
    BackendRefusal(const QString& message, const HttpResponse& response, bool signIn = false);

    int status() const { return status_; }
    // The body's "message" when it is a JSON object holding one as text, else "".
    const QString& backendMessage() const { return backendMessage_; }
    bool signIn() const { return signIn_; }

private:
    int status_;
    QString backendMessage_;
    bool signIn_;
};

// The "message" of an answer's body when it is a JSON object holding one as text, else "".
QString backendMessageOf(const HttpResponse& response);

// Whether a refusal says the account behind the call is disabled.
bool saysAccountDisabled(int status, const QString& backendMessage);
bool saysAccountDisabled(const HttpResponse& response);

// An answer that arrived but has no shape this client can use.
class UnexpectedAnswer : public Failure {
public:
    using Failure::Failure;
};

// A call that needs a signed-in account found none to send.
class NotSignedIn : public Failure {
public:
    using Failure::Failure;
};

}  // namespace vesk
