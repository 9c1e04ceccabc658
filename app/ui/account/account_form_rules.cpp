/*
 * Stateless checks that turn one form text into a message key, or into an empty string when it
 * passes.
 */
#include "app/ui/account/account_form_rules.h"

namespace vesk::account_form_rules {

QString emailError(const QString& email) {
    return email.contains(QLatin1Char('@')) ? QString() : QStringLiteral("enterAValidEmail");
}

QString passwordError(const QString& password) {
    return password.size() >= 6 ? QString() : QStringLiteral("min6Chars");
}

// Trimming comes first: "  Al " counts as two characters and is refused.
QString nameError(const QString& name) {
    return name.trimmed().size() >= 3 ? QString() : QStringLiteral("enterYourName");
}

// Two empty texts match here; it is passwordError() that refuses an empty password.
QString confirmationError(const QString& password, const QString& confirmation) {
    return confirmation == password ? QString() : QStringLiteral("passwordsDoNotMatch");
}

QString codeError(const QString& code) {
    return code.trimmed().isEmpty() ? QStringLiteral("enterYourCode") : QString();
}

}  // namespace vesk::account_form_rules
