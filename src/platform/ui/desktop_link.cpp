/*
 * Gives the UI layer its way to the shared simulated desktop. The first call of desktop() in a
 * context builds a DesktopHookup through AppContext's shared store, and its constructor installs
 * the program's callbacks on the desktop: window drawing, screen captures, moving its own windows,
 * events and drags. Every screen query here goes through desktop(), so any of them hooks the
 * program in. Each query falls back to the primary screen, then to a fixed frame when no screen is
 * attached.
 */
#include "platform/ui/desktop_link.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/drag_destination_router.h"
#include "platform/ui/event_router.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// The frame given when no screen is attached, so callers always get somewhere to lay out.
constexpr ScreenRect fallbackScreen{0, 0, 1440, 900};

// Made once per context: from then on the desktop hands its events to the
// program, asks it how windows and the screens look in captures and has it
// move its own windows.
struct DesktopHookup {
    DesktopHookup() {
        auto& server = Desktop::shared().windowServer();
        // Windows of other applications are drawn by the snapshot code. An own window is looked up
        // by its number, and a number the application no longer knows draws nothing.
        server.drawWindow = [](Canvas& canvas, const SimulatedWindow& window) {
            if (!window.isOwnWindow()) {
                ScreenSnapshot::drawOtherWindow(canvas, window);
            } else if (auto own = Application::shared().windowWithNumber(window.windowNumber())) {
                ScreenSnapshot::drawOwnWindow(canvas, *own);
            }
        };
        // `otherApplications` decides whether the capture includes other applications' windows. A
        // render that yields no pixels gives the window server no bitmap.
        server.screenPixels = [](ScreenRect area, double scale, bool otherApplications) -> std::optional<Bitmap> {
            auto pixels = ScreenSnapshot::renderArea(area, scale, {.otherWindows = otherApplications});
            return pixels ? std::optional<Bitmap>(std::move(*pixels)) : std::nullopt;
        };
        // A window the window server moves off a screen that went is moved
        // as the program moves it, so its owner hears of it.
        server.moveOwnWindow = [](int windowNumber, ScreenRect frame) {
            if (auto own = Application::shared().windowWithNumber(windowNumber)) own->setFrame(frame);
        };
        // Building the event router is enough: its constructor installs it on the desktop, so the
        // returned reference is not kept.
        EventRouter::shared();
        // Each drag step goes to this context's drag router, and the operation it returns is what
        // the desktop offers back.
        Desktop::shared().setDragDestination([](DragStep step, ScreenPoint location, const Pasteboard& dragged) {
            return DragDestinationRouter::shared().handle(step, location, dragged);
        });
    }
};

}  // namespace

Desktop& DesktopLink::desktop() {
    auto& desktop = Desktop::shared();
    // Asking the context for its DesktopHookup builds it on the first call in that context. The
    // reference itself is not needed.
    AppContext::current().shared<DesktopHookup>();
    return desktop;
}

ScreenRect DesktopLink::primaryScreenFrame() {
    auto primary = desktop().screens().primaryScreen();
    return primary ? primary->frame() : fallbackScreen;
}

ScreenRect DesktopLink::screenFrameContaining(ScreenPoint point) {
    auto screen = screenContaining(point);
    // A point on no screen, such as one in a gap between arranged screens, gets the primary frame,
    // or the fallback frame through it.
    return screen ? screen->frame() : primaryScreenFrame();
}

ScreenRect DesktopLink::menuAreaContaining(ScreenPoint point) {
    auto& screens = desktop().screens();
    auto screen = screens.screenContaining(point);
    // A point on no screen is measured against the primary screen instead.
    if (!screen) screen = screens.primaryScreen();
    if (!screen) return fallbackScreen;
    ScreenRect area = screen->frame();
    // Only the primary screen loses the menu bar's height, since only it carries the bar. The max
    // keeps a frame shorter than the bar at a height of 0 rather than a negative one, while the
    // origin stays put.
    if (screen == screens.primaryScreen()) {
        area.size.height = std::max(0.0, area.height() - ScreenArrangement::menuBarHeight);
    }
    return area;
}

std::shared_ptr<Screen> DesktopLink::screenContaining(ScreenPoint point) {
    return desktop().screens().screenContaining(point);
}

std::shared_ptr<Screen> DesktopLink::mainScreen() { return desktop().screens().mainScreen(); }

}  // namespace tallowmere::platform
