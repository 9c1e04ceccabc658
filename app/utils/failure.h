#pragma once

#include <exception>
#include <stdexcept>

#include <QString>

namespace vesk {

// A failure raised by this application with a message for people. Its text form, as shown in
// snack bars and written to the log, is "Exception: " followed by the message.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
    virtual QString toString() const { return QStringLiteral("Exception: ") + message(); }
};

// The text form of any caught exception: a Failure's own text form, else its what().
QString failureText(const std::exception& error);
// The text form of the exception currently being handled (call inside a catch block).
QString currentFailureText();
// The text form of a captured exception.
QString failureText(const std::exception_ptr& error);

}  // namespace vesk
