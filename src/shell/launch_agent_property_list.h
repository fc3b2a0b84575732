#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/data.h"
#include "platform/base/result.h"

namespace tallowmere {

// The per-user launch agent that opens the program at login: the property
// list written for it, and what is read back from the file, which anyone
// may have edited since.
namespace LaunchAgentPropertyList {

// The agent `label` that opens the bundle at `bundlePath` in the background.
platform::Result<platform::Data> make(std::string_view label, const std::string& bundlePath);
// The agent's program arguments; none unless the list holds an array of
// strings there.
std::optional<std::vector<std::string>> programArguments(std::span<const std::uint8_t> bytes);
// The agent's label; none unless the list is a dictionary with a string there.
std::optional<std::string> label(std::span<const std::uint8_t> bytes);

}  // namespace LaunchAgentPropertyList

}  // namespace tallowmere
