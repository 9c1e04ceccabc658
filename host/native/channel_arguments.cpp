/*
 * Looks up named members of a channel call's argument value and answers with copies. The argument
 * value is held only by reference, so it must outlive the object reading it.
 */
#include "host/native/channel_arguments.h"

namespace vesk::host {

std::string ChannelArguments::Text(const std::string& key, const std::string& fallback) const {
    const channel::EncodableValue* value = arguments_.Find(key);
    // A missing key and a member of another kind both end as a null pointer here and give the
    // fallback; a text that is present but empty is returned as it is.
    const std::string* text = value ? value->TryGet<std::string>() : nullptr;
    return text ? *text : fallback;
}

std::vector<std::string> ChannelArguments::TextList(const std::string& key) const {
    std::vector<std::string> texts;
    const channel::EncodableValue* value = arguments_.Find(key);
    const channel::EncodableList* list = value ? value->TryGet<channel::EncodableList>() : nullptr;
    if (list) {
        for (const channel::EncodableValue& element : *list) {
            if (const std::string* text = element.TryGet<std::string>())
                texts.push_back(*text);
        }
    }
    return texts;
}

}  // namespace vesk::host
