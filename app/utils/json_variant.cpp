/*
 * Converts a parsed JSON tree into nested QVariants by calling itself for each object member and
 * array element, one stack level per level of nesting.
 */
#include "app/utils/json_variant.h"

#include <limits>

#include <QVariantList>
#include <QVariantMap>

namespace vesk {

QVariant jsonToVariant(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            QVariantMap map;
            // QVariantMap sorts by key, so the member order that Json keeps ends here.
            for (const auto& [key, member] : value.items())
                map.insert(QString::fromStdString(key), jsonToVariant(member));
            return map;
        }
        case Json::value_t::array: {
            QVariantList list;
            list.reserve(qsizetype(value.size()));
            for (const Json& element : value)
                list.append(jsonToVariant(element));
            return list;
        }
        case Json::value_t::string:
            return QString::fromStdString(value.get<std::string>());
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return qint64(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            // The parser stores non-negative integers as unsigned, so a plain 5 arrives here too
            // and becomes qint64. 9223372036854775807 still fits; 9223372036854775808 stays
            // quint64 instead of turning negative.
            if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
                return qint64(number);
            return quint64(number);
        }
        case Json::value_t::number_float:
            return value.get<double>();
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    // A nullptr value reaches QML as null, where a default-constructed QVariant would be
    // undefined.
    return QVariant::fromValue(nullptr);
}

}  // namespace vesk
