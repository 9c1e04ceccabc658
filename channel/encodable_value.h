#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vesk::channel {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<std::string, EncodableValue>;

// One value that can cross a method channel. Values are always copied, never shared.
class EncodableValue : public std::variant<std::monostate, bool, int32_t, int64_t, double,
                                           std::string, EncodableList, EncodableMap> {
public:
    using Variant = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string,
                                 EncodableList, EncodableMap>;
    using Variant::Variant;

    EncodableValue() = default;
    EncodableValue(const char* text) : Variant(std::string(text)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }

    template <typename T>
    bool Is() const {
        return std::holds_alternative<T>(*this);
    }

    // Null when this is not of type T.
    template <typename T>
    const T* TryGet() const {
        return std::get_if<T>(this);
    }

    // The value under `key` when this is a map holding it, else null.
    const EncodableValue* Find(const std::string& key) const {
        const auto* map = TryGet<EncodableMap>();
        if (!map)
            return nullptr;
        auto it = map->find(key);
        return it == map->end() ? nullptr : &it->second;
    }
};

}  // namespace vesk::channel
