#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "app/utils/failure.h"
#include "app/utils/json.h"

namespace vesk {

// A backend object whose member has the wrong JSON type for the record being built.
class JsonTypeError : public Failure {
public:
    using Failure::Failure;
};

// Reads the members of one backend JSON object by the records' conversion rules. An absent
// key reads the same as a key holding null. Reads that insist on a JSON type raise
// JsonTypeError naming the record, the key and both kinds.
class JsonFields {
public:
    // Raises JsonTypeError when `object` is not a JSON object.
    JsonFields(const Json& object, const char* recordName);

    // The member as it is; null when absent.
    const Json& member(const char* key) const { return value(key); }

    // The text form of the value; "" when null.
    QString text(const char* key) const;
    // The text form of the value; none when null.
    std::optional<QString> optionalText(const char* key) const;

    // A whole decimal integer read from the value's text form; 0 when that is not one.
    qint64 parsedInteger(const char* key) const;
    // An integer unchanged, anything else read from its text form; none when that fails.
    std::optional<qint64> integerOrParsed(const char* key) const;

    // Must be an integer; 0 when null.
    qint64 integer(const char* key) const;
    // Must be an integer; none when null.
    std::optional<qint64> optionalInteger(const char* key) const;
    // Must be an integer and present.
    qint64 requiredInteger(const char* key) const;

    // Must be a string; "" when null.
    QString string(const char* key) const;
    // Must be a string; none when null.
    std::optional<QString> optionalString(const char* key) const;
    // Must be a string and present.
    QString requiredString(const char* key) const;

    // Must be a JSON object and present.
    const Json& requiredObject(const char* key) const;

    // A JSON boolean unchanged; otherwise true only for the number 1.
    bool flagSetByOne(const char* key) const;
    // A JSON boolean unchanged; null gives false; otherwise true unless the number 0.
    bool flagClearedByZero(const char* key) const;

private:
    const Json& value(const char* key) const;
    [[noreturn]] void fail(const char* key, const char* expected) const;

    const Json& object_;
    const char* recordName_;
};

// The text form of any JSON value: strings unchanged, integers in decimal, reals in their
// shortest round-trip decimal form with a fraction part ("3.0"), "true", "false", "null";
// arrays and objects as compact JSON.
QString jsonTextForm(const Json& value);

// Record members as JSON values: none becomes null.
Json toJsonValue(const QString& text);
Json toJsonValue(const std::optional<QString>& text);
Json toJsonValue(const std::optional<qint64>& number);

// Optional members as QML sees them: null when none.
template <typename T>
QVariant toVariant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

}  // namespace vesk
