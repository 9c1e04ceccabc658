#pragma once

#include <QString>

namespace vesk {

// The checks of the sign-in, sign-up and reset forms, made on submit. Each answers the
// catalogue entry of its message, or "" when the text passes.
namespace account_form_rules {

// Any text with an at sign.
QString emailError(const QString& email);
// At least six characters as typed: blanks count.
QString passwordError(const QString& password);
// At least three characters besides surrounding blanks.
QString nameError(const QString& name);
// Exactly the password, blanks included.
QString confirmationError(const QString& password, const QString& confirmation);
// Something besides blanks.
QString codeError(const QString& code);

}  // namespace account_form_rules
}  // namespace vesk
