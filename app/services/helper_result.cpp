/*
 * Turns the host's loosely typed reply map into a HelperResult and renders channel values as text.
 * fromMap lets absent keys fall back to defaults and passes the message, whatever its kind,
 * through printable. printable calls itself for the items of lists and maps, and also describes
 * the offending value when an exit code cannot be read.
 */
#include "app/services/helper_result.h"

#include <QStringList>

#include <cmath>

#include "app/utils/failure.h"

namespace vesk {
namespace {

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool isTrue(const channel::EncodableMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->second == channel::EncodableValue(true);
}

// An absent or null code reads as -1, so such a reply cannot pass for exit code 0. A text raises,
// even "0", and so does a boolean.
qint64 readExitCode(const channel::EncodableMap& map) {
    auto it = map.find("exitCode");
    if (it == map.end() || it->second.IsNull())
        return -1;
    const channel::EncodableValue& value = it->second;
    if (const auto* i32 = value.TryGet<int32_t>())
        return *i32;
    if (const auto* i64 = value.TryGet<int64_t>())
        return *i64;
    if (const auto* real = value.TryGet<double>()) {
        // Fractions are cut towards zero: 3.9 gives 3 and -3.9 gives -3. NaN and the infinities
        // have no integer form and fall through to the failure below.
        if (std::isfinite(*real))
            return static_cast<qint64>(std::trunc(*real));
    }
    throw Failure(QStringLiteral("Helper reply has a non-numeric exitCode: ") + printable(value));
}

}  // namespace

HelperResult HelperResult::fromMap(const channel::EncodableMap& map) {
    HelperResult result;
    result.ok = isTrue(map, "ok");
    result.exitCode = readExitCode(map);
    result.timedOut = isTrue(map, "timedOut");
    // A key present with null gives the text "null"; an absent key leaves the message empty.
    if (auto it = map.find("message"); it != map.end())
        result.message = printable(it->second);
    return result;
}

QString HelperResult::toString() const {
    // The last arg call fills both remaining places in one pass, so a "%1" inside the message
    // stays as it is.
    return QStringLiteral("HelperResult(ok: %1, exitCode: %2, timedOut: %3, message: %4)")
        .arg(boolText(ok))
        .arg(exitCode)
        .arg(boolText(timedOut), message);
}

QString printable(const channel::EncodableValue& value) {
    if (value.IsNull())
        return QStringLiteral("null");
    if (const auto* flag = value.TryGet<bool>())
        return boolText(*flag);
    if (const auto* i32 = value.TryGet<int32_t>())
        return QString::number(*i32);
    if (const auto* i64 = value.TryGet<int64_t>())
        return QString::number(*i64);
    // QString::number keeps six significant digits by default, so 1234567.0 prints as 1.23457e+06.
    if (const auto* real = value.TryGet<double>())
        return QString::number(*real);
    if (const auto* text = value.TryGet<std::string>())
        return QString::fromStdString(*text);
    QStringList parts;
    if (const auto* list = value.TryGet<channel::EncodableList>()) {
        for (const auto& item : *list)
            parts << printable(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // Whatever reaches this point is treated as a map, so a further kind of value needs its own
    // branch above.
    for (const auto& [key, item] : *value.TryGet<channel::EncodableMap>()) {
        parts << QString::fromStdString(key) + QStringLiteral(": ") + printable(item);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace vesk
