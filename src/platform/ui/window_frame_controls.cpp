/*
 * Turns presses on a titled window's frame into actions. A press on one of the three title-bar
 * buttons calls the matching Window method. A press within resizeMargin of a resizable window's
 * edge starts a resize, which the following drags carry out. Button positions come from
 * buttonCentre applied to the bar that titleBar finds, and isAvailable decides whether a hit
 * button acts. The only state is the optional resize_, which ties a drag to one window by its
 * number, from the press that sets it to the release that clears it.
 */
#include "platform/ui/window_frame_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/app_context.h"
#include "platform/ui/full_screen_presentation.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

// One instance per AppContext, so all windows of that context share a single resize in progress.
WindowFrameControls& WindowFrameControls::shared() { return AppContext::current().shared<WindowFrameControls>(); }

ScreenPoint WindowFrameControls::buttonCentre(ScreenRect frame, Button button) {
    // Buttons sit 20 points apart starting 15 points in, each 14 below the top, half the 28-point
    // title bar: on a bar with minX 100 and maxY 500, close is at (115, 486), miniaturize at (135,
    // 486) and full screen at (155, 486).
    return {frame.minX() + 15 + 20 * static_cast<int>(button), frame.maxY() - 14};
}

std::optional<ScreenRect> WindowFrameControls::titleBar(const Window& window) {
    if (!window.styleMask().contains(WindowStyleMask::titled)) return std::nullopt;
    // In full screen the bar exists only where FullScreenPresentation reports it revealed.
    if (window.isFullScreen()) return FullScreenPresentation::shared().revealedTitleBar(window);
    const ScreenRect frame = window.frame();
    return ScreenRect{frame.minX(), frame.maxY() - Window::titleBarHeight, frame.width(), Window::titleBarHeight};
}

bool WindowFrameControls::isAvailable(const Window& window, Button button) {
    const auto mask = window.styleMask();
    switch (button) {
    case Button::close: return mask.contains(WindowStyleMask::closable);
    // A window in full screen is not minimised: it leaves full screen first.
    case Button::miniaturize:
        return mask.contains(WindowStyleMask::miniaturizable) && window.showsMiniaturizeButton && !window.isFullScreen();
    case Button::fullScreen: return mask.contains(WindowStyleMask::resizable) && window.showsZoomButton;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

std::optional<WindowFrameControls::Button> WindowFrameControls::buttonAt(const Window& window, ScreenPoint location) {
    const auto bar = titleBar(window);
    if (!bar) return std::nullopt;
    for (auto button : {Button::close, Button::miniaturize, Button::fullScreen}) {
        const auto centre = buttonCentre(*bar, button);
        // The button's element: 14 × 16 points around the drawn circle.
        if (std::abs(location.x - centre.x) <= 7 && std::abs(location.y - centre.y) <= 8) {
            // The boxes are 20 apart and 14 wide, so they never overlap; a hit on an unavailable
            // button ends the search with no button.
            return isAvailable(window, button) ? std::optional(button) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool WindowFrameControls::handle(Window& window, const Event& event) {
    // A press starts afresh, whatever became of an earlier drag.
    if (event.type == EventType::leftMouseDown) resize_.reset();
    // Only the window whose press started the resize continues it; events for other windows fall
    // through to the press check below, which declines anything but a press.
    if (resize_ && resize_->windowNumber == window.windowNumber()) {
        if (event.type == EventType::leftMouseDragged) {
            // Deltas are measured from the press, not from the previous drag, and applied to the
            // frame kept at the press, so each drag recomputes the whole frame from the same
            // start.
            const double dx = event.location.x - resize_->start.x;
            const double dy = event.location.y - resize_->start.y;
            const Size minimum = window.minSize();
            ScreenRect frame = resize_->frame;
            if (resize_->right) frame.size.width = std::max(minimum.width, frame.width() + dx);
            // A left or bottom edge keeps the opposite edge fixed: with frame x 100, width 400 and
            // minimum width 200, a drag 250 to the right gives width max(200, 150) = 200 and
            // origin 500 − 200 = 300.
            if (resize_->left) {
                const double width = std::max(minimum.width, frame.width() - dx);
                frame.origin.x = frame.maxX() - width;
                frame.size.width = width;
            }
            if (resize_->top) frame.size.height = std::max(minimum.height, frame.height() + dy);
            if (resize_->bottom) {
                const double height = std::max(minimum.height, frame.height() - dy);
                frame.origin.y = frame.maxY() - height;
                frame.size.height = height;
            }
            // Only the minimum size limits this drag; setFrame itself applies neither limit.
            window.setFrame(frame);
            return true;
        }
        if (event.type == EventType::leftMouseUp) {
            // Only a changed frame is written, and an empty autosave name writes nothing.
            if (window.frame() != resize_->frame) window.saveFrameUsingName(window.frameAutosaveName());
            resize_.reset();
            return true;
        }
        return false;
    }
    // Everything below concerns a fresh press; an untitled window has no buttons and no edges that
    // resize here.
    if (event.type != EventType::leftMouseDown || !window.styleMask().contains(WindowStyleMask::titled)) return false;

    if (auto button = buttonAt(window, event.location)) {
        switch (*button) {
        case Button::close: window.performClose(); break;
        case Button::miniaturize: window.miniaturize(); break;
        case Button::fullScreen:
            // A window that cannot go full screen is zoomed instead; one already in full screen
            // leaves it.
            if (window.isFullScreen() || window.canEnterFullScreen()) {
                window.toggleFullScreen();
            } else {
                window.zoom();
            }
            break;
        }
        return true;
    }
    if (window.isFullScreen()) {
        // The revealed title bar lies over the content and takes its presses.
        const auto bar = titleBar(window);
        return bar && bar->contains(event.location);
    }
    // Reached only outside full screen, so a full-screen window is never resized by its edges.
    if (!window.styleMask().contains(WindowStyleMask::resizable)) return false;
    const ScreenRect frame = window.frame();
    Resize resize;
    // Each edge is caught within resizeMargin inside the frame, with the top at maxY; near a
    // corner two flags are set and both dimensions change. Buttons were tested first, so a press
    // on one never starts a resize.
    resize.left = event.location.x < frame.minX() + resizeMargin;
    resize.right = event.location.x > frame.maxX() - resizeMargin;
    resize.bottom = event.location.y < frame.minY() + resizeMargin;
    resize.top = event.location.y > frame.maxY() - resizeMargin;
    // A press away from every edge is not the frame's and is declined.
    if (!resize.left && !resize.right && !resize.bottom && !resize.top) return false;
    resize.windowNumber = window.windowNumber();
    resize.start = event.location;
    resize.frame = frame;
    resize_ = resize;
    return true;
}

}  // namespace tallowmere::platform
