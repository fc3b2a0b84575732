#include "platform/ui/full_screen_presentation.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

constexpr double menuBarHeight = ScreenArrangement::menuBarHeight;

// The menu bar's strip along the top of a screen.
bool inMenuBarStrip(ScreenPoint point, const ScreenRect& screen) {
    return point.y >= screen.maxY() - menuBarHeight;
}

// How far from the Dock's edge of a screen the pointer is; the Dock comes
// when the pointer is pushed against the edge.
double distanceFromDockEdge(ScreenPoint point, const ScreenRect& screen, DockEdge edge) {
    switch (edge) {
    case DockEdge::bottom: return point.y - screen.minY();
    case DockEdge::left: return point.x - screen.minX();
    case DockEdge::right: return screen.maxX() - 1 - point.x;
    }
    return point.y - screen.minY();
}

constexpr double dockEdgeReach = 2;

}  // namespace

FullScreenPresentation& FullScreenPresentation::shared() {
    return AppContext::current().shared<FullScreenPresentation>();
}

std::shared_ptr<Window> FullScreenPresentation::fullScreenWindowOn(const Screen& screen) {
    const ScreenRect frame = screen.frame();
    for (const auto& window : DesktopLink::desktop().windowServer().orderedWindows()) {
        if (window->level() != WindowLevel::normal || !window->screenFrame().intersects(frame)) continue;
        // Another application's window in front: the full screen is not what shows.
        if (!window->isOwnWindow()) return nullptr;
        // The program's other windows show over its full screen, as in its space.
        auto own = Application::shared().windowWithNumber(window->windowNumber());
        if (own && own->isFullScreen() && own->frame() == frame) return own;
    }
    return nullptr;
}

bool FullScreenPresentation::hidesMenuBar(const Screen& screen) const {
    auto window = fullScreenWindowOn(screen);
    return window && window != revealed_.lock();
}

bool FullScreenPresentation::hidesDock() const {
    auto primary = DesktopLink::desktop().screens().primaryScreen();
    auto window = primary ? fullScreenWindowOn(*primary) : nullptr;
    return window && window != revealed_.lock() && window != dockRevealed_.lock();
}

std::optional<ScreenRect> FullScreenPresentation::revealedTitleBar(const Window& window) const {
    if (!window.isFullScreen() || revealed_.lock().get() != &window) return std::nullopt;
    const ScreenRect frame = window.frame();
    return ScreenRect{frame.minX(), frame.maxY() - menuBarHeight - Window::titleBarHeight, frame.width(),
                      Window::titleBarHeight};
}

void FullScreenPresentation::pointerMoved(ScreenPoint location) {
    followPointerForMenuBar(location);
    followPointerForDock(location);
}

void FullScreenPresentation::followPointerForDock(ScreenPoint location) {
    auto& screens = DesktopLink::desktop().screens();
    auto primary = screens.primaryScreen();
    auto window = primary ? fullScreenWindowOn(*primary) : nullptr;
    const auto dock = screens.dock();
    if (!window || dock.size <= 0 || !primary->frame().contains(location)) {
        dockRevealed_.reset();
        return;
    }
    const double distance = distanceFromDockEdge(location, primary->frame(), dock.edge);
    if (window == dockRevealed_.lock()) {
        // Shown, the Dock stays while the pointer is over its band.
        if (distance >= dock.size) dockRevealed_.reset();
    } else if (distance < dockEdgeReach) {
        dockRevealed_ = window;
    }
}

void FullScreenPresentation::followPointerForMenuBar(ScreenPoint location) {
    auto screen = DesktopLink::desktop().screens().screenContaining(location);
    auto window = screen ? fullScreenWindowOn(*screen) : nullptr;
    if (!window) {
        revealed_.reset();
        return;
    }
    if (window == revealed_.lock()) {
        // A menu opened from the bar keeps it, wherever the pointer goes in the menu.
        if (MenuTracker::shared().isTracking()) return;
        // Shown, the bars stay while the pointer is over them.
        const double bottom = screen->frame().maxY() - menuBarHeight - Window::titleBarHeight;
        if (location.y < bottom) revealed_.reset();
        return;
    }
    if (inMenuBarStrip(location, screen->frame())) {
        revealed_ = window;
    } else {
        revealed_.reset();
    }
}

}  // namespace tallowmere::platform
