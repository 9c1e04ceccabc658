#pragma once

#include <string>
#include <vector>

#include "channel/encodable_value.h"

namespace vesk::host {

// Arguments of a channel call. Only a map counts; any other argument value leaves every
// argument at its default, and so does a member of the wrong kind.
class ChannelArguments {
public:
    explicit ChannelArguments(const channel::EncodableValue& arguments) : arguments_(arguments) {}

    std::string Text(const std::string& key, const std::string& fallback) const;
    // The texts of a list member in order; other elements are skipped.
    std::vector<std::string> TextList(const std::string& key) const;

private:
    const channel::EncodableValue& arguments_;
};

}  // namespace vesk::host
