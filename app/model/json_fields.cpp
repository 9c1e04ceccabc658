/*
 * Turns the members of one decoded JSON object into C++ and Qt values, leniently or strictly
 * depending on the read that is called. Lookups go through value(), which hands back a shared null
 * for an absent key, so the reads test for null and not for absence. Lenient reads fall back on
 * the text form or a default, while strict ones end in fail(), which throws. The toJsonValue
 * overloads go the other way and turn none into null.
 */
#include "app/model/json_fields.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace vesk {

namespace {

// A static object, because value() returns a reference that must stay valid after the lookup.
const Json& nullJson() {
    static const Json null;
    return null;
}

// Backend integers are signed 64-bit; a larger unsigned number does not count as one.
std::optional<qint64> signedInteger(const Json& value) {
    // The unsigned test must come first: is_number_integer() is also true for unsigned numbers,
    // and get<qint64>() would wrap 9223372036854775808 to a negative value.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

// A whole decimal integer with an optional sign, nothing else around it.
std::optional<qint64> parseDecimalInteger(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus but no plus, so the plus is skipped by hand. "+-5" has to be
    // refused here, as the rest would otherwise read as -5.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    qint64 number = 0;
    const auto [rest, error] = std::from_chars(begin, end, number);
    // Empty text and overflow set the error. "12a" reads as 12 but stops before the end, so it
    // gives none as well.
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return number;
}

std::string realTextForm(double number) {
    // Fixed notation keeps the form decimal for very large and very small numbers too; without
    // a precision to_chars gives the shortest digits that read back to the same double.
    char buffer[400];
    // The longest fixed form of a finite double takes fewer than 330 characters, so the buffer
    // cannot run out.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // 3.0 is written as "3" and becomes "3.0"; "0.5" already has its point and stays as it is.
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return text;
}

const char* kindOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
            return "an integer";
        case Json::value_t::number_unsigned:
            // Keeps the message from reading "must be an integer, but got an integer" when only
            // the size is wrong.
            return signedInteger(value) ? "an integer" : "an integer out of range";
        case Json::value_t::number_float:
            return "a real number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

}  // namespace

// The object is held by reference and the name by pointer, so both must outlive the reader.
JsonFields::JsonFields(const Json& object, const char* recordName)
    : object_(object), recordName_(recordName) {
    if (!object.is_object()) {
        throw JsonTypeError(QStringLiteral("%1 must be read from a JSON object, but got %2")
                                .arg(QLatin1String(recordName), QLatin1String(kindOf(object))));
    }
}

const Json& JsonFields::value(const char* key) const {
    const auto found = object_.find(key);
    return found == object_.end() ? nullJson() : *found;
}

void JsonFields::fail(const char* key, const char* expected) const {
    // Looked up again because value() hides the difference between an absent key, reported as
    // "nothing", and a stored null, reported as "null".
    const auto found = object_.find(key);
    const QLatin1String actual(found == object_.end() ? "nothing" : kindOf(*found));
    throw JsonTypeError(
        QStringLiteral("%1: \"%2\" must be %3, but got %4")
            .arg(QLatin1String(recordName_), QLatin1String(key), QLatin1String(expected), actual));
}

QString JsonFields::text(const char* key) const {
    const Json& found = value(key);
    // Null is caught first, as jsonTextForm would turn it into the word "null".
    return found.is_null() ? QString() : jsonTextForm(found);
}

std::optional<QString> JsonFields::optionalText(const char* key) const {
    const Json& found = value(key);
    if (found.is_null())
        return std::nullopt;
    return jsonTextForm(found);
}

qint64 JsonFields::parsedInteger(const char* key) const {
    return integerOrParsed(key).value_or(0);
}

std::optional<qint64> JsonFields::integerOrParsed(const char* key) const {
    // Only integers and strings have a text form that can be a whole decimal integer: reals
    // always show a fraction part or exponent, and the other kinds are words or brackets.
    const Json& found = value(key);
    // A number above the qint64 range gives none instead of raising, and parsedInteger then turns
    // it into 0.
    if (found.is_number_integer())
        return signedInteger(found);
    // "+42" gives 42, while "4.0" and " 42" give none.
    if (found.is_string())
        return parseDecimalInteger(found.get_ref<const std::string&>());
    return std::nullopt;
}

qint64 JsonFields::integer(const char* key) const {
    return optionalInteger(key).value_or(0);
}

std::optional<qint64> JsonFields::optionalInteger(const char* key) const {
    const Json& found = value(key);
    if (found.is_null())
        return std::nullopt;
    // The real number 5.0 and the string "5" are not integers here, so both go on to fail().
    if (const auto number = signedInteger(found))
        return number;
    fail(key, "an integer");
}

qint64 JsonFields::requiredInteger(const char* key) const {
    // Null and absent keys need no test of their own: signedInteger gives none for them too.
    if (const auto number = signedInteger(value(key)))
        return *number;
    fail(key, "an integer");
}

QString JsonFields::string(const char* key) const {
    return optionalString(key).value_or(QString());
}

std::optional<QString> JsonFields::optionalString(const char* key) const {
    const Json& found = value(key);
    if (found.is_null())
        return std::nullopt;
    if (found.is_string())
        return QString::fromStdString(found.get_ref<const std::string&>());
    fail(key, "a string");
}

QString JsonFields::requiredString(const char* key) const {
    const Json& found = value(key);
    // An empty string passes, since only the JSON type is checked.
    if (found.is_string())
        return QString::fromStdString(found.get_ref<const std::string&>());
    fail(key, "a string");
}

// The result refers into the object given to the constructor and is valid only as long as that
// object.
const Json& JsonFields::requiredObject(const char* key) const {
    const Json& found = value(key);
    if (found.is_object())
        return found;
    fail(key, "a JSON object");
}

bool JsonFields::flagSetByOne(const char* key) const {
    const Json& found = value(key);
    if (found.is_boolean())
        return found.get<bool>();
    // The comparison is numeric, so 1.0 counts as well; 2, "1" and null give false.
    return found.is_number() && found == 1;
}

bool JsonFields::flagClearedByZero(const char* key) const {
    const Json& found = value(key);
    if (found.is_boolean())
        return found.get<bool>();
    if (found.is_null())
        return false;
    // Only a numeric zero clears the flag here, 0.0 included; the strings "0" and "" still give
    // true.
    return !(found.is_number() && found == 0);
}

QString jsonTextForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return QString::fromStdString(value.get_ref<const std::string&>());
        case Json::value_t::number_float:
            return QString::fromStdString(realTextForm(value.get<double>()));
        default:
            // Invalid UTF-8 inside a nested string is replaced, where the default handler of
            // dump() would throw.
            return QString::fromStdString(
                value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

Json toJsonValue(const QString& text) {
    return text.toStdString();
}

Json toJsonValue(const std::optional<QString>& text) {
    // A default-built Json is null, so a key with no value stays in the written object.
    return text ? toJsonValue(*text) : Json();
}

Json toJsonValue(const std::optional<qint64>& number) {
    return number ? Json(*number) : Json();
}

}  // namespace vesk
