/*
 * Builds and reads the property list for the login launch agent. make writes an XML dictionary
 * that runs /usr/bin/open on the bundle, passing --background on to the program. programArguments
 * and label each parse the bytes afresh and give none for a list that cannot be read or an entry
 * of the wrong type.
 */
#include "shell/launch_agent_property_list.h"

#include "platform/base/property_list.h"

namespace tallowmere::LaunchAgentPropertyList {

using platform::PropertyValue;

platform::Result<platform::Data> make(std::string_view label, const std::string& bundlePath) {
    // open's -g keeps the program from coming to the foreground and -j launches it hidden;
    // everything after --args reaches the program itself.
    const PropertyValue agent(PropertyValue::Dictionary{
        {"Label", std::string(label)},
        {"ProgramArguments", PropertyValue::Array{"/usr/bin/open", "-gj", bundlePath, "--args", "--background"}},
        {"RunAtLoad", true},
        {"KeepAlive", false},
        {"LimitLoadToSessionType", "Aqua"},
    });
    return platform::PropertyList::write(agent, platform::PropertyListFormat::xml);
}

std::optional<std::vector<std::string>> programArguments(std::span<const std::uint8_t> bytes) {
    auto root = platform::PropertyList::read(bytes);
    if (!root) return std::nullopt;
    const PropertyValue* list = root->find("ProgramArguments");
    if (!list || !list->asArray()) return std::nullopt;
    std::vector<std::string> arguments;
    // A single non-string item rejects the whole array rather than being skipped, so callers never
    // see a partial list.
    for (const PropertyValue& item : *list->asArray()) {
        if (!item.asString()) return std::nullopt;
        arguments.push_back(*item.asString());
    }
    return arguments;
}

std::optional<std::string> label(std::span<const std::uint8_t> bytes) {
    auto root = platform::PropertyList::read(bytes);
    if (!root) return std::nullopt;
    const PropertyValue* value = root->find("Label");
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

}  // namespace tallowmere::LaunchAgentPropertyList
