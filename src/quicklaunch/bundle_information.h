#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/base/property_value.h"

namespace tallowmere {

// An application bundle's information lists read from their files' bytes:
// Contents/Info.plist and a localization's InfoPlist.strings. A bundle the
// user picks may hold anything there; what is not a dictionary is no list.
namespace BundleInformation {

using List = platform::PropertyValue::Dictionary;

// Info.plist: a property list (XML or binary) whose root is a dictionary.
std::optional<List> readInfoList(std::span<const std::uint8_t> bytes);
// InfoPlist.strings or another strings table.
std::optional<List> readStringsTable(std::span<const std::uint8_t> bytes);
// The text under `key`, when it is text and not empty.
std::optional<std::string> nonEmptyString(const List& list, const char* key);
// The name a list gives the application: its display name, else its name.
// An empty name is no name: it would leave a tile blank.
std::optional<std::string> name(const List& list);

}  // namespace BundleInformation

}  // namespace tallowmere
