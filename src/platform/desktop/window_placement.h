#pragma once

#include <vector>

#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

// Where a window may lie so that a person can still take it by its title
// bar, as the window server keeps windows: pure geometry in screen space.
// A `visible` rectangle is a screen's visible frame (the menu bar and the
// Dock left out).
namespace WindowPlacement {

// How much of a title bar's width has to lie over a screen for a person to
// take hold of it.
inline constexpr double minimumGrip = 40;

// `frame` moved the least so that its title bar (the top `titleBarHeight`
// points) lies inside `visible` from top to bottom, never above the menu
// bar nor under the Dock, and at least `minimumGrip` of its width over it.
ScreenRect keepingTitleBarIn(ScreenRect frame, ScreenRect visible, double titleBarHeight);

// Whether at least `minimumGrip` of the title bar's width lies over one of
// `screens` (their whole frames).
bool hasReachableTitleBar(ScreenRect frame, double titleBarHeight, const std::vector<ScreenRect>& screens);

// `frame` no larger than `visible` (nor smaller than `minimum`) and moved
// the least to lie whole in it; one too large for it keeps its top-left
// corner at the visible frame's, where its title bar can be taken.
ScreenRect fittedWhole(ScreenRect frame, ScreenRect visible, Size minimum = {});

// `frame` carried from a screen whose visible frame was `from` to one whose
// visible frame is `to`: at the same distance from the top-left corner,
// then fitted whole there.
ScreenRect carriedOver(ScreenRect frame, ScreenRect from, ScreenRect to, Size minimum = {});

}  // namespace WindowPlacement

}  // namespace tallowmere::platform
