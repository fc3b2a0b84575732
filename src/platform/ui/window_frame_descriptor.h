#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

// A window's frame as the preferences domain keeps it under
// "NSWindow Frame <name>": the frame's x, y, width and height, then those of
// the visible frame of the screen it was on, whole points separated by
// spaces ("120 80 900 600 0 64 1440 812 "). The second four tell where the
// window stood on its screen when that screen has since gone or changed.
struct WindowFrameDescriptor {
    ScreenRect frame;
    std::optional<ScreenRect> screenVisibleFrame;

    // The preferences key a window named `name` keeps its frame under.
    static std::string preferencesKey(std::string_view name);
    // Four or eight numbers, each finite and within reach of any screen, the
    // sizes a point or more; anything else is none (a frame written by
    // hand, or by another version).
    static std::optional<WindowFrameDescriptor> parse(std::string_view text);
    std::string text() const;
};

}  // namespace tallowmere::platform
