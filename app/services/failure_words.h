#pragma once

#include <exception>
#include <optional>

#include <QString>

namespace vesk {

// What went wrong, as far as the user needs to know.
enum class FailureKind {
    InvalidCredentials,  // the e-mail, password or code were refused
    Throttled,           // too many attempts; see waitSeconds
    AccountDisabled,
    SessionEnded,  // the backend no longer accepts this sign-in
    Unreachable,   // no connection to the backend, or a proxy in front of it answered for it
    TimedOut,
    ServerError,       // the backend failed on its side
    UnexpectedAnswer,  // an answer this client cannot read
    Refused,           // the backend turned the request down for a reason of its own
    Generic,
};

// A caught failure sorted for the screens. The technical text goes to the log; the screens
// show words().
struct FailureDescription {
    FailureKind kind = FailureKind::Generic;
    // The backend's own "message", when it gave one.
    QString backendMessage;
    // How long the backend asks to wait before the next try.
    std::optional<int> waitSeconds;
    // The failure's text form, for the log.
    QString technicalText;

    // The failure in the interface's language: a known backend message in the catalogue's
    // words, else the words of its kind. A message the catalogue does not know is shown as it
    // is only in English, and only where the backend meant it for users (a refusal).
    QString words() const;
};

FailureDescription describeFailure(const std::exception_ptr& error);
// The exception being handled (call inside a catch block).
FailureDescription describeCurrentFailure();

// Inside a catch block: writes the technical text to the log after `context` and answers the
// words a screen shows.
QString currentFailureWords(const QString& context);

}  // namespace vesk
