/*
 * Reads a user account by converting every member to the type it needs instead of refusing it, and
 * writes it back as JSON. The integer conversions share one path: _toInt is _toNullableInt with 0
 * in place of none. The helpers are static and hold no state, so other admin records can use them
 * too.
 */
#include "app/model/admin_user.h"

#include <cmath>
#include <limits>

#include "app/model/json_fields.h"

namespace vesk {

qint64 AdminUser::_toInt(const Json& value) {
    return _toNullableInt(value).value_or(0);
}

// For example 3.9 gives 3 and -3.9 gives -3, while the text " 42 " gives 42 and the text "3.9"
// gives none, since only reals are truncated.
std::optional<qint64> AdminUser::_toNullableInt(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_float()) {
        // Casting a double outside the range of qint64 is undefined, so the range is tested first.
        // NaN fails both comparisons and ends as none as well.
        const double truncated = std::trunc(value.get<double>());
        // 2^63 itself is out of range; every double below it converts exactly.
        if (truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)
            return static_cast<qint64>(truncated);
        return std::nullopt;
    }
    // toLongLong also reports overflow through the flag, so 9223372036854775808 reads as none and
    // not as a wrapped number.
    bool parsed = false;
    const qint64 number = jsonTextForm(value).trimmed().toLongLong(&parsed, 10);
    return parsed ? std::optional<qint64>(number) : std::nullopt;
}

QString AdminUser::_toStr(const Json& value) {
    return value.is_null() ? QString() : jsonTextForm(value);
}

bool AdminUser::_toBool(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_null())
        return false;
    // " Yes " becomes "yes" and is true; any text not listed, such as "on" or "2", is false.
    const QString text = jsonTextForm(value).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") ||
           text == QLatin1String("yes");
}

AdminUser AdminUser::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminUser");
    AdminUser user;
    // A missing id does not fail the read here; it becomes 0.
    user.id = _toInt(fields.member("id"));
    user.uuid = _toStr(fields.member("uuid"));
    // Stays none when absent, whereas the texts read through _toStr turn null into "".
    user.code = fields.optionalText("code");
    user.name = _toStr(fields.member("name"));
    user.email = _toStr(fields.member("email"));
    user.active = _toBool(fields.member("active"));
    // The nullable form keeps "no plan" apart from a plan id of 0.
    user.planId = _toNullableInt(fields.member("plan_id"));
    user.subscription = fields.optionalText("subscription");
    user.trafficUsed = _toInt(fields.member("traffic_used"));
    user.trafficLimit = _toInt(fields.member("traffic_limit"));
    user.devicesCount = _toInt(fields.member("devices_count"));
    user.downloadBytes = _toInt(fields.member("download_bytes"));
    user.uploadBytes = _toInt(fields.member("upload_bytes"));
    return user;
}

// Unlike the bodies of AdminDevice and AdminPlan, this one includes the id.
Json AdminUser::toJson() const {
    return Json{
        {"id", id},
        {"uuid", toJsonValue(uuid)},
        {"code", toJsonValue(code)},
        {"name", toJsonValue(name)},
        {"email", toJsonValue(email)},
        {"active", active},
        {"plan_id", toJsonValue(planId)},
        {"subscription", toJsonValue(subscription)},
        {"traffic_used", trafficUsed},
        {"traffic_limit", trafficLimit},
        {"devices_count", devicesCount},
        {"download_bytes", downloadBytes},
        {"upload_bytes", uploadBytes},
    };
}

QVariant AdminUser::codeValue() const {
    return toVariant(code);
}

QVariant AdminUser::planIdValue() const {
    return toVariant(planId);
}

QVariant AdminUser::subscriptionValue() const {
    return toVariant(subscription);
}

}  // namespace vesk
