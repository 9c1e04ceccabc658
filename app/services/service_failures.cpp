/*
 * Draws the backend's own message out of a refused answer and judges from it whether the account
 * is disabled. `BackendRefusal` extracts the message once, when built, so it does not keep the
 * response.
 */
#include "app/services/service_failures.h"

namespace vesk {

QString backendMessageOf(const HttpResponse& response) {
    try {
        const Json answer = parseBoundedJson(response.text.toStdString());
        if (answer.is_object()) {
            const auto message = answer.find("message");
            if (message != answer.end() && message->is_string())
                return QString::fromStdString(message->get<std::string>()).trimmed();
        }
    } catch (const Json::exception&) {
        // Not JSON (an HTML error page of a proxy): no message meant for anybody.
    }
    return {};
}

// Both parts are needed: a 403 with "Account Disabled" matches, a 403 with an empty message does
// not.
bool saysAccountDisabled(int status, const QString& backendMessage) {
    return status == 403 && backendMessage.contains(QLatin1String("disabled"), Qt::CaseInsensitive);
}

bool saysAccountDisabled(const HttpResponse& response) {
    // Testing the status first spares parsing the body of other answers.
    return response.status == 403 && saysAccountDisabled(403, backendMessageOf(response));
}

BackendRefusal::BackendRefusal(const QString& message, const HttpResponse& response, bool signIn)
    : Failure(message),
      status_(response.status),
      backendMessage_(backendMessageOf(response)),
      signIn_(signIn) {}

}  // namespace vesk
