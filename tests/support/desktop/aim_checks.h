#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "support/desktop/views_listing.h"

namespace tallowmere::platform {
class View;
class Window;
}  // namespace tallowmere::platform

namespace tallowmere::testing {

// What a person aims at against what they hit: checks that the row, the
// window and the character under the pointer, as the screen draws them, are
// the ones a click reaches.

// The menu row drawn under `point` in the listing: submenus are drawn over
// the menus they open from, so the last listed row there.
std::optional<ListedControl> menuRowUnder(const std::vector<ListedControl>& listing, platform::ScreenPoint point);

// Nothing when `window` is the window drawn at its own centre that a
// click there reaches; else the window in front of it, named for a report.
// Windows a click passes through do not count as in front, nor do the
// windows numbered in `shownWith` (shown by the same step: a flock of
// small windows may lie over one another).
std::optional<std::string> windowInFrontOf(const platform::Window& window, const std::set<int>& shownWith = {});

// A click aimed between two characters of the text a field or text view
// draws: where the pointer goes, and the caret the click must leave.
struct CaretAim {
    std::weak_ptr<platform::View> view;
    platform::ScreenPoint at;
    std::size_t offset = 0;  // in UTF-8 bytes
    std::string text;
};

// The aim at a character boundary near the middle of the first line of the
// editable text field or text view under `near`; nothing where there is
// none, or its text is empty or hidden (a password field).
std::optional<CaretAim> aimBetweenCharacters(platform::ScreenPoint near);

// Nothing when the view's caret sits where `aim` clicked; else what it
// shows instead.
std::optional<std::string> caretAwayFrom(const CaretAim& aim);

}  // namespace tallowmere::testing
