/*
 * Drags a window with the pointer. pressReachedWindow records the window's number, the press point
 * and the frame at that moment. handle then offsets that recorded frame by each drag's distance
 * from the press point, keeps the title bar on a screen's visible frame, and on release saves the
 * frame if it changed. The single optional move is the only state the two share, and every left
 * press clears it before anything else.
 */
#include "platform/ui/window_mover.h"

#include "platform/desktop/screen.h"
#include "platform/desktop/window_placement.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/window.h"
#include "platform/ui/window_frame_controls.h"

namespace tallowmere::platform {

WindowMover& WindowMover::shared() { return AppContext::current().shared<WindowMover>(); }

void WindowMover::pressReachedWindow(Window& window, const Event& event) {
    if (event.type != EventType::leftMouseDown || !window.isMovable || window.isFullScreen()) return;
    const auto titleBar = WindowFrameControls::titleBar(window);
    const bool onTitleBar = titleBar && titleBar->contains(event.location);
    if (!onTitleBar && !window.isMovableByWindowBackground) return;
    // Each drag is offset from this starting frame, not the current one, so a clamp on one drag
    // does not carry into the next.
    move_ = Move{window.windowNumber(), event.location, window.frame()};
}

bool WindowMover::handle(Window& window, const Event& event) {
    // A press starts afresh, whatever became of an earlier move.
    if (event.type == EventType::leftMouseDown) move_.reset();
    if (!move_ || move_->windowNumber != window.windowNumber()) return false;
    if (event.type == EventType::leftMouseDragged) {
        const ScreenPoint p = event.location;
        // Press at (100,100) with the frame's origin at (50,40), drag to (130,90): the frame moves
        // by (30,-10), to origin (80,30).
        const ScreenRect proposed = move_->frame.offsetBy(p.x - move_->start.x, p.y - move_->start.y);
        // The title bar goes where the pointer holding it is.
        auto screen = DesktopLink::screenContaining(p);
        // If the pointer is over no screen, the window's own screen is used, then the main screen;
        // with none at all the proposed frame stands unclamped.
        if (!screen) screen = window.screen();
        if (!screen) screen = DesktopLink::mainScreen();
        const ScreenRect placed =
            screen ? WindowPlacement::keepingTitleBarIn(proposed, screen->visibleFrame(), Window::titleBarHeight)
                   : proposed;
        if (placed != window.frame()) {
            window.setFrame(placed);
            move_->moved = true;
        }
        return true;
    }
    if (event.type == EventType::leftMouseUp) {
        // Only a release after the frame really changed saves it; a press and release without
        // movement leaves the stored frame as it was.
        if (move_->moved) window.saveFrameUsingName(window.frameAutosaveName());
        move_.reset();
    }
    return false;
}

}  // namespace tallowmere::platform
