/*
 * Sorts a caught exception into a FailureKind and turns the kind into a sentence for the screen.
 * describeFailure() rethrows the exception to find its type, and describeRefusal() goes on by HTTP
 * status and message when the backend answered. The resulting FailureDescription holds what
 * words() needs, so the sentence can be made later, in the language installed at that time.
 * Backend text reaches the screen only through an exact match in the table or after a check that
 * it reads as plain words.
 */
#include "app/services/failure_words.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include "app/model/json_fields.h"
#include "app/services/http_client.h"
#include "app/services/service_failures.h"
#include "app/utils/failure.h"
#include "app/utils/json.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

// Backend messages meant for users, in the catalogue's words. Keyed by the backend's English.
struct KnownMessage {
    // Compared as a whole and with case, so "Invalid code" without its full stop does not match
    // the entry that has one.
    const char* backend;
    // QT_TRANSLATE_NOOP only marks the text for the catalogue. translated() looks it up at each
    // use and must name the same context, "FailureWords", or the translation is not found.
    const char* words;
};
constexpr KnownMessage kKnownMessages[] = {
    {"Invalid email or password.", QT_TRANSLATE_NOOP("FailureWords", "Wrong e-mail or password.")},
    {"Invalid code.", QT_TRANSLATE_NOOP("FailureWords", "This access code is not valid.")},
    {"The email has already been taken.",
     QT_TRANSLATE_NOOP("FailureWords", "An account with this e-mail already exists.")},
    {"The email field must be a valid email address.",
     QT_TRANSLATE_NOOP("FailureWords", "Enter a valid e-mail address.")},
    {"The password field must be at least 8 characters.",
     QT_TRANSLATE_NOOP("FailureWords", "The password must be at least 8 characters long.")},
    {"The name field is required.", QT_TRANSLATE_NOOP("FailureWords", "Enter your name.")},
    {"This device is registered to another account.",
     QT_TRANSLATE_NOOP("FailureWords", "This device is registered to another account.")},
    {"The free plan needs no checkout.",
     QT_TRANSLATE_NOOP("FailureWords", "The free plan needs no payment.")},
    {"No plan has this price_id.",
     QT_TRANSLATE_NOOP("FailureWords", "This plan cannot be bought at the moment.")},
    {"This action is unauthorized.",
     QT_TRANSLATE_NOOP("FailureWords", "Your account may not do this.")},
};

QString translated(const char* text) {
    return QCoreApplication::translate("FailureWords", text);
}

std::optional<QString> knownMessage(const QString& backendMessage) {
    for (const KnownMessage& known : kKnownMessages) {
        if (backendMessage == QLatin1String(known.backend))
            return translated(known.words);
    }
    return std::nullopt;
}

// The C locale counts as English, as it has no language of its own.
bool interfaceIsEnglish() {
    const QLocale::Language language = QLocale().language();
    return language == QLocale::English || language == QLocale::C;
}

// A message fit to be shown as it is: plain words, no address, no document.
bool readsAsWords(const QString& message) {
    // One brace, angle bracket, square bracket or "://" is enough to reject the text, so "Bad
    // value [3]" is not shown. The pattern is built once, at the first call.
    static const QRegularExpression technical(QStringLiteral(R"([{}<>\[\]]|://)"));
    // size() counts UTF-16 units: 300 still pass, 301 do not.
    return !message.isEmpty() && message.size() <= 300 && !message.contains(technical);
}

// "Try again in 45 seconds." gives 45. A text without digits, a zero, or a number too large for
// int gives none; toInt() reports the last case through ok.
std::optional<int> firstNumberIn(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    bool ok = false;
    const int value = match.hasMatch() ? match.captured().toInt(&ok) : 0;
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

// The order of the tests matters: a disabled account is recognised before the general 4xx range
// would make it Refused, and 502, 503 and 504 before the 5xx range would make them ServerError. So
// 503 gives Unreachable, 500 ServerError, 422 Refused unless it says the account is disabled, and
// 302 UnexpectedAnswer.
void describeRefusal(FailureDescription& description, const BackendRefusal& refusal) {
    description.backendMessage = refusal.backendMessage();
    const int status = refusal.status();
    if (status == 429) {
        description.kind = FailureKind::Throttled;
        description.waitSeconds = firstNumberIn(refusal.backendMessage());
    } else if (status == 401) {
        // A 401 to details the user typed means that they were wrong; the same status for a
        // refresh means that the stored session is over.
        description.kind =
            refusal.signIn() ? FailureKind::InvalidCredentials : FailureKind::SessionEnded;
    } else if (saysAccountDisabled(status, refusal.backendMessage())) {
        description.kind = FailureKind::AccountDisabled;
    } else if (status == 502 || status == 503) {
        // A proxy in front of the backend answers for it while it is down.
        description.kind = FailureKind::Unreachable;
    } else if (status == 504) {
        description.kind = FailureKind::TimedOut;
    } else if (status >= 500 && status <= 599) {
        description.kind = FailureKind::ServerError;
    } else if (status >= 400 && status <= 499) {
        description.kind = FailureKind::Refused;
    } else {
        description.kind = FailureKind::UnexpectedAnswer;
    }
}

}  // namespace

FailureDescription describeFailure(const std::exception_ptr& error) {
    FailureDescription description;
    description.technicalText = failureText(error);
    try {
        // error must hold an exception, since rethrowing a null pointer is undefined. The handlers
        // are tried from the top, so a type has to stand above any base class of it.
        std::rethrow_exception(error);
    } catch (const NetworkTimeout&) {
        description.kind = FailureKind::TimedOut;
    } catch (const NetworkError&) {
        description.kind = FailureKind::Unreachable;
    } catch (const BackendRefusal& refusal) {
        describeRefusal(description, refusal);
    } catch (const NotSignedIn&) {
        description.kind = FailureKind::SessionEnded;
    } catch (const UnexpectedAnswer&) {
        description.kind = FailureKind::UnexpectedAnswer;
    } catch (const JsonTypeError&) {
        description.kind = FailureKind::UnexpectedAnswer;
    } catch (const Json::exception&) {
        description.kind = FailureKind::UnexpectedAnswer;
    } catch (...) {
        description.kind = FailureKind::Generic;
    }
    return description;
}

FailureDescription describeCurrentFailure() {
    return describeFailure(std::current_exception());
}

QString currentFailureWords(const QString& context) {
    const FailureDescription description = describeCurrentFailure();
    debugPrint(context + QStringLiteral(": ") + description.technicalText);
    return description.words();
}

QString FailureDescription::words() const {
    switch (kind) {
        case FailureKind::InvalidCredentials:
            // Only this kind and Refused look at the backend's message; the others have fixed
            // words.
            return knownMessage(backendMessage)
                .value_or(QCoreApplication::translate(
                    "FailureWords",
                    "The sign-in details were not accepted. Check them and try again."));
        case FailureKind::Throttled:
            if (waitSeconds) {
                // %n is replaced by the count and also selects the plural form, so 1 and 45 can be
                // worded differently in a translation.
                return QCoreApplication::translate("FailureWords",
                                                   "Too many attempts. Try again in %n second(s).",
                                                   nullptr, *waitSeconds);
            }
            return QCoreApplication::translate("FailureWords",
                                               "Too many attempts. Wait a moment and try again.");
        case FailureKind::AccountDisabled:
            return QCoreApplication::translate(
                "FailureWords", "This account has been disabled. Contact support for help.");
        case FailureKind::SessionEnded:
            return QCoreApplication::translate("FailureWords",
                                               "Your session has ended. Please sign in again.");
        case FailureKind::Unreachable:
            return QCoreApplication::translate(
                "FailureWords",
                "Can't reach the Vesk service. Your internet may be fine; try again shortly.");
        case FailureKind::TimedOut:
            return QCoreApplication::translate(
                "FailureWords", "The Vesk service did not answer in time. Try again shortly.");
        case FailureKind::ServerError:
            return QCoreApplication::translate(
                "FailureWords", "The Vesk service ran into a problem. Try again later.");
        case FailureKind::UnexpectedAnswer:
            return QCoreApplication::translate(
                "FailureWords",
                "The Vesk service sent an answer this app cannot read. Try again later.");
        case FailureKind::Refused:
            if (const std::optional<QString> known = knownMessage(backendMessage))
                return *known;
            // In another language an unknown message would appear in English among translated
            // texts, so the general sentence below is used there.
            if (interfaceIsEnglish() && readsAsWords(backendMessage))
                return backendMessage;
            return QCoreApplication::translate("FailureWords",
                                               "The Vesk service did not accept this request.");
        case FailureKind::Generic:
            // Leaves the switch for the sentence at the end, which also serves a value outside the
            // enumeration.
            break;
    }
    return QCoreApplication::translate("FailureWords", "Something went wrong. Please try again.");
}

}  // namespace vesk
