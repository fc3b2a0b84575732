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

std::optional<ScreenRect> FullScreenPresentation::revealedTitleBar(const Window& window) const {
    if (!window.isFullScreen() || revealed_.lock().get() != &window) return std::nullopt;
    const ScreenRect frame = window.frame();
    return ScreenRect{frame.minX(), frame.maxY() - menuBarHeight - Window::titleBarHeight, frame.width(),
                      Window::titleBarHeight};
}

void FullScreenPresentation::pointerMoved(ScreenPoint location) {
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
