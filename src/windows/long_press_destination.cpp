/*
 * Stores the choice of what a long press does as one text value. It also keeps two older boolean
 * keys in step with it. Reading prefers the text value and falls back to the booleans, with quick
 * launch as the default. Writing sets all three and persists the configuration at once.
 */
#include "windows/long_press_destination.h"

#include <algorithm>

#include "platform/system/user_defaults.h"
#include "shell/persistent_configuration.h"

namespace tallowmere {

using platform::UserDefaults;

namespace {

constexpr std::array<std::string_view, 3> rawValues = {"disabled", "quickLaunch", "selvane"};

}  // namespace

std::string_view rawValue(LongPressDestination destination) {
    // Maps each destination to the text at its integer position in rawValues.
    return rawValues[static_cast<std::size_t>(destination)];
}

std::optional<LongPressDestination> longPressDestinationFromRawValue(std::string_view text) {
    for (auto destination : allLongPressDestinations) {
        if (rawValue(destination) == text) return destination;
    }
    return std::nullopt;
}

namespace LongPressDestinationPreference {

LongPressDestination current() {
    if (auto stored = UserDefaults::standard().string(key)) {
        // Unknown text falls through to the older boolean keys.
        if (auto destination = longPressDestinationFromRawValue(*stored)) return *destination;
    }
    // The selvane flag set to true wins over the quick-launch flag.
    if (UserDefaults::standard().storedBoolean(selvaneLongPressKey) == true) return LongPressDestination::selvane;
    // Quick launch by long press was on from the start, so only a stored
    // false turns it off.
    return UserDefaults::standard().storedBoolean(quickLaunchLongPressKey).value_or(true) ? LongPressDestination::quickLaunch
                                                                  : LongPressDestination::disabled;
}

void set(LongPressDestination destination) {
    auto& defaults = UserDefaults::standard();
    defaults.set(key, std::string(rawValue(destination)));
    // The older booleans are rewritten to agree, so a reader of either form sees the same choice.
    defaults.set(quickLaunchLongPressKey, destination == LongPressDestination::quickLaunch);
    defaults.set(selvaneLongPressKey, destination == LongPressDestination::selvane);
    PersistentConfiguration::shared().persistNow();
}

void storeCurrentInLine() {
    auto& defaults = UserDefaults::standard();
    const auto& keys = PersistentConfiguration::longPressKeys;
    const bool anyStored =
        std::any_of(keys.begin(), keys.end(), [&](std::string_view stored) { return defaults.object(stored).has_value(); });
    // When nothing is stored, nothing is written and the default stays implicit; otherwise all
    // keys are rewritten from the value read.
    if (anyStored) set(current());
}

bool allowsQuickLaunch() {
    if (current() != LongPressDestination::quickLaunch) return false;
    // Quick launch also needs its own switch, which is on unless stored as false.
    return UserDefaults::standard().storedBoolean(quickLaunchEnabledKey).value_or(true);
}

}  // namespace LongPressDestinationPreference

}  // namespace tallowmere
