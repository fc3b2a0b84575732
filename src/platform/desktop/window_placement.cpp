#include "platform/desktop/window_placement.h"

#include <algorithm>

namespace tallowmere::platform {

ScreenRect WindowPlacement::keepingTitleBarIn(ScreenRect frame, ScreenRect visible, double titleBarHeight) {
    const double bar = std::min(titleBarHeight, frame.height());
    // Top to bottom: under the menu bar first, then above the Dock; a
    // visible frame lower than the bar keeps the bar's top in it.
    double top = std::min(frame.maxY(), visible.maxY());
    top = std::max(top, std::min(visible.minY() + bar, visible.maxY()));
    // Across: a grip's width of the bar over the visible frame, or all of
    // a bar narrower than that.
    const double grip = std::min({minimumGrip, frame.width(), visible.width()});
    double x = std::min(frame.minX(), visible.maxX() - grip);
    x = std::max(x, visible.minX() + grip - frame.width());
    return {x, top - frame.height(), frame.width(), frame.height()};
}

bool WindowPlacement::hasReachableTitleBar(ScreenRect frame, double titleBarHeight,
                                           const std::vector<ScreenRect>& screens) {
    const double bar = std::min(titleBarHeight, frame.height());
    const ScreenRect titleBar{frame.minX(), frame.maxY() - bar, frame.width(), bar};
    const double grip = std::min(minimumGrip, frame.width());
    return std::any_of(screens.begin(), screens.end(), [&](const ScreenRect& screen) {
        const ScreenRect over = titleBar.intersection(screen);
        return !over.isEmpty() && over.width() >= grip;
    });
}

ScreenRect WindowPlacement::fittedWhole(ScreenRect frame, ScreenRect visible, Size minimum) {
    const double width = std::max(std::min(frame.width(), visible.width()), minimum.width);
    const double height = std::max(std::min(frame.height(), visible.height()), minimum.height);
    // Left and top edges win over the right and bottom ones.
    const double x = std::max(std::min(frame.minX(), visible.maxX() - width), visible.minX());
    const double top = std::min(std::max(frame.maxY(), visible.minY() + height), visible.maxY());
    return {x, top - height, width, height};
}

ScreenRect WindowPlacement::carriedOver(ScreenRect frame, ScreenRect from, ScreenRect to, Size minimum) {
    const ScreenRect moved = frame.offsetBy(to.minX() - from.minX(), to.maxY() - from.maxY());
    return fittedWhole(moved, to, minimum);
}

}  // namespace tallowmere::platform
