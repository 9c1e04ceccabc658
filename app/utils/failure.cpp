/*
 * Turns exceptions into text by rethrowing captured or current ones, so that their type picks the
 * wording.
 */
#include "app/utils/failure.h"

namespace vesk {

QString failureText(const std::exception& error) {
    // toString() is virtual, so a class derived from Failure can supply its own text.
    if (const auto* failure = dynamic_cast<const Failure*>(&error))
        return failure->toString();
    return QString::fromUtf8(error.what());
}

QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return currentFailureText();
    }
}

QString currentFailureText() {
    try {
        // Needs an exception in handling; without one, this ends the process.
        throw;
    } catch (const std::exception& error) {
        return failureText(error);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace vesk
