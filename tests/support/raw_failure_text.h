#pragma once

#include <QRegularExpression>

namespace vesk::testing {

// What a screen must never show of a failure: the developer's forms of it (exception names,
// addresses, documents, status codes).
inline const QRegularExpression kRawFailureText(
    QStringLiteral(R"(Exception|NetworkError|://|127\.0\.0\.1|[{}\[\]<>]|\b[1-5]\d\d\b|json)"),
    QRegularExpression::CaseInsensitiveOption);

}  // namespace vesk::testing
