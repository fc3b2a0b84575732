#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tallowmere {

// The preferences' texts that their features take only up to a length, in
// user-perceived characters. A longer one (left by an earlier version, or
// written by hand) is of no use to its feature, yet every start would read
// it: the configuration mirror moves it out of the preferences, into a file
// of its own, as the program starts.
struct PreferenceTextLimit {
    std::string_view key;
    std::size_t longestText;
};

inline constexpr std::array<PreferenceTextLimit, 1> preferenceTextLimits = {{
    {"blackboard.text", 10000},  // the blackboard's sign
}};

// The limit of the text under `key`, if it has one.
constexpr std::optional<std::size_t> longestPreferenceText(std::string_view key) {
    for (const auto& limit : preferenceTextLimits) {
        if (limit.key == key) return limit.longestText;
    }
    return std::nullopt;
}

}  // namespace tallowmere
