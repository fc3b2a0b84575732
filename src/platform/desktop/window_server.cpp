/*
 * Keeps every window in one front-to-back list of weak pointers, ordered by descending level with
 * the most recently raised window at the front of its level, and answers queries from it: window
 * lists filtered by option bits, hit tests, lookups by number, and captures. The program's own
 * windows are created and changed here by number, while other windows enter through insert and
 * leave through remove. Expired entries are skipped on every walk and dropped whenever insert or
 * remove rewrites the list. Captures draw with the UI layer's hooks when set and with
 * WindowPainter otherwise, and other applications' windows need the screen-capture permission.
 */
#include "platform/desktop/window_server.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_painter.h"
#include "platform/desktop/window_placement.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/canvas.h"

namespace tallowmere::platform {

// Expired entries and windows not on screen are left out, and order_ is walked in order, so the
// result stays front to back.
std::vector<std::shared_ptr<SimulatedWindow>> WindowServer::orderedWindows() const {
    std::vector<std::shared_ptr<SimulatedWindow>> result;
    for (const auto& weak : order_) {
        if (auto window = weak.lock(); window && window->isOnScreen()) result.push_back(window);
    }
    return result;
}

WindowInfo WindowServer::info(const SimulatedWindow& window) const {
    WindowInfo info;
    info.windowNumber = window.windowNumber();
    if (auto app = window.application()) {
        info.ownerPID = app->processIdentifier();
        info.ownerName = app->name();
    }
    // The program's own windows report their Accessibility frame; others report the bounds the
    // window server holds for them.
    info.bounds = window.isOwnWindow() ? window.axFrame() : window.serverBounds();
    info.layer = window.level();
    // The title is given only for own windows or with screen-capture access; otherwise name stays
    // empty.
    if (window.isOwnWindow() || screenCapture_.isAllowed()) info.name = window.title();
    info.alpha = window.alpha();
    info.isOnScreen = window.isOnScreen();
    return info;
}

std::vector<WindowInfo> WindowServer::windowList(unsigned options, int relativeTo) const {
    using namespace WindowListOption;
    const bool above = options & onScreenAboveWindow, below = options & onScreenBelowWindow;
    const bool including = options & includingWindow;
    const bool onScreen = (options & onScreenOnly) || above || below;

    // Only windows of running applications are listed, on screen or not; the on-screen filter is
    // applied later in the loop.
    std::vector<std::shared_ptr<SimulatedWindow>> all;
    for (const auto& weak : order_) {
        if (auto window = weak.lock();
            window && window->application() && window->application()->isRunning()) {
            all.push_back(window);
        }
    }
    const auto reference = std::find_if(
        all.begin(), all.end(), [&](const auto& w) { return w->windowNumber() == relativeTo; });
    // A relativeTo of 0, or a number not in the list, means there is no reference window.
    const bool hasReference = relativeTo != 0 && reference != all.end();

    std::vector<WindowInfo> result;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const auto& window = *it;
        const bool isReference = hasReference && it == reference;
        bool wanted;
        if (above || below) {
            // Without a window to be relative to, the whole list counts.
            const bool inFront = !hasReference || it < reference;
            const bool behind = !hasReference || it > reference;
            wanted = (above && inFront) || (below && behind) || (including && isReference);
        } else if (including) {
            // includingWindow alone lists only the reference window, and nothing when there is
            // none.
            wanted = isReference;
        } else {
            wanted = true;
        }
        if (!wanted) continue;
        if (onScreen && !window->isOnScreen()) continue;
        result.push_back(info(*window));
    }
    return result;
}

std::optional<WindowInfo> WindowServer::windowInfo(int windowNumber) const {
    auto found = window(windowNumber);
    if (!found) return std::nullopt;
    return info(*found);
}

std::shared_ptr<SimulatedWindow> WindowServer::window(int windowNumber) const {
    for (const auto& weak : order_) {
        if (auto window = weak.lock(); window && window->windowNumber() == windowNumber)
            return window;
    }
    return nullptr;
}

std::shared_ptr<SimulatedWindow> WindowServer::windowAt(ScreenPoint point) const {
    for (const auto& window : orderedWindows()) {
        // Fully transparent and click-through windows let the click pass.
        if (window->ignoresMouseEvents() || window->alpha() <= 0) continue;
        if (window->screenFrame().contains(point)) return window;
    }
    return nullptr;
}

std::shared_ptr<SimulatedWindow> WindowServer::ownWindow(int windowNumber) const {
    auto found = window(windowNumber);
    return found && found->isOwnWindow() ? found : nullptr;
}

int WindowServer::registerOwnWindow(const OwnWindowSpec& spec) {
    // Numbers come from a counter starting at 100, so each registration gets a new number.
    const int number = allocateWindowNumber();
    auto window = std::make_shared<SimulatedWindow>(number, spec.frame, spec.title, spec.level);
    window->setAlpha(spec.alpha);
    window->setIgnoresMouseEvents(spec.ignoresMouseEvents);
    window->spec().subrole = spec.subrole;
    // spec.visible decides whether the window starts ordered in; the window is then adopted by the
    // current application and put at the front of its level.
    window->orderedIn_ = spec.visible;
    desktop_.currentApplication().adoptOwnWindow(window);
    insert(window);
    return number;
}

void WindowServer::setOwnWindowFrame(int windowNumber, ScreenRect frame) {
    // Each setter acts only on the program's own windows; any other number, unknown or another
    // application's, is ignored.
    if (auto window = ownWindow(windowNumber)) window->setScreenFrame(frame);
}

void WindowServer::setOwnWindowTitle(int windowNumber, std::string title) {
    if (auto window = ownWindow(windowNumber)) window->setTitle(std::move(title));
}

void WindowServer::setOwnWindowLevel(int windowNumber, int level) {
    if (auto window = ownWindow(windowNumber)) window->setLevel(level);
}

void WindowServer::setOwnWindowAlpha(int windowNumber, double alpha) {
    // Alpha outside 0 to 1 is clamped, so 1.5 is stored as 1.
    if (auto window = ownWindow(windowNumber)) window->setAlpha(std::clamp(alpha, 0.0, 1.0));
}

void WindowServer::setOwnWindowIgnoresMouseEvents(int windowNumber, bool ignores) {
    if (auto window = ownWindow(windowNumber)) window->setIgnoresMouseEvents(ignores);
}

void WindowServer::orderOwnWindow(int windowNumber, WindowOrderingMode mode, int relativeTo) {
    auto window = ownWindow(windowNumber);
    if (!window) return;
    if (mode == WindowOrderingMode::out) {
        // Ordering out only clears the flag; the window keeps its place in order_ for when it is
        // ordered in again.
        window->orderedIn_ = false;
        return;
    }
    window->orderedIn_ = true;
    std::erase_if(order_, [&](const auto& weak) { return weak.lock() == window; });
    auto other = relativeTo != 0 && relativeTo != windowNumber ? this->window(relativeTo) : nullptr;
    // A relative window counts only when it shares the level; otherwise the window is placed as if
    // none were given.
    if (other && other->level() != window->level()) other = nullptr;
    auto position = order_.end();
    if (other) {
        position = std::find_if(order_.begin(), order_.end(),
                                [&](const auto& weak) { return weak.lock() == other; });
        // above inserts before the other window, and below inserts just after it.
        if (mode == WindowOrderingMode::below && position != order_.end()) ++position;
    } else if (mode == WindowOrderingMode::above) {
        // With no other window, above goes before the first window at its level or lower, which is
        // the front of its level.
        position = std::find_if(order_.begin(), order_.end(), [&](const auto& weak) {
            auto w = weak.lock();
            return w && w->level() <= window->level();
        });
    } else {
        // below goes before the first lower-level window, which is the back of its own level: with
        // levels [8, 0, 0], a level-0 window lands after both 0s.
        position = std::find_if(order_.begin(), order_.end(), [&](const auto& weak) {
            auto w = weak.lock();
            return w && w->level() < window->level();
        });
    }
    order_.insert(position, window);
    // The program's own order of its windows follows, so that activating it
    // brings them forward as they stood.
    if (auto app = window->application()) app->restackWindow(*window, other.get(), mode == WindowOrderingMode::above);
}

void WindowServer::removeOwnWindow(int windowNumber) {
    auto window = ownWindow(windowNumber);
    if (!window) return;
    // The key window is cleared before closing, so it never names a closed window.
    if (keyWindow_ == windowNumber) keyWindow_ = 0;
    window->close();
}

void WindowServer::setKeyWindow(int windowNumber) {
    // A number that is not an own window leaves no key window.
    keyWindow_ = ownWindow(windowNumber) ? windowNumber : 0;
}

void WindowServer::insert(const std::shared_ptr<SimulatedWindow>& window) {
    // Drops the window's old entry and any expired ones, then inserts before the first window at
    // its level or lower. The window becomes the front of its level, and levels stay in descending
    // order.
    std::erase_if(order_, [&](const auto& weak) {
        auto w = weak.lock();
        return !w || w == window;
    });
    auto position = std::find_if(order_.begin(), order_.end(), [&](const auto& weak) {
        auto w = weak.lock();
        return w && w->level() <= window->level();
    });
    order_.insert(position, window);
}

void WindowServer::bringToFront(const SimulatedWindow& window) {
    auto found = this->window(window.windowNumber());
    if (!found) return;
    const bool wasInFront = isInFrontOfItsLevel(*found);
    insert(found);
    if (auto app = found->application()) app->restackWindow(*found, nullptr, true);
    // The raise notification is sent only when the window was not already in front, so raising a
    // front window again sends nothing.
    if (!wasInFront) desktop_.windowDidChange(*found, Desktop::windowDidRaiseNotification);
}

bool WindowServer::isInFrontOfItsLevel(const SimulatedWindow& window) const {
    for (const auto& weak : order_) {
        auto other = weak.lock();
        if (!other) continue;
        if (other.get() == &window) return true;
        // Same-level windows that are off screen ahead of it do not count, and a window missing
        // from the list counts as in front.
        if (other->level() == window.level() && other->isOnScreen()) return false;
    }
    return true;
}

void WindowServer::keepWindowsOnScreens(const std::vector<ScreenPlace>& before) {
    auto& screens = desktop_.screens();
    std::vector<ScreenRect> shown;
    // Whole screen frames, not visible frames, decide whether a title bar can still be reached.
    for (const auto& screen : screens.screens()) shown.push_back(screen->frame());
    std::vector<std::shared_ptr<SimulatedWindow>> windows;
    // Strong pointers are gathered first, so the loop keeps each window alive and walks a fixed
    // list even if moveOwnWindow changes order_.
    for (const auto& weak : order_) {
        if (auto window = weak.lock()) windows.push_back(window);
    }
    for (const auto& window : windows) {
        const ScreenRect frame = window->screenFrame();
        const WindowSpec& spec = window->windowSpec();
        if (WindowPlacement::hasReachableTitleBar(frame, spec.titleBarHeight, shown)) continue;
        // The screen that held the most of it; a window that was off every
        // screen already stays where it was put.
        const ScreenPlace* was = nullptr;
        double most = 0;
        for (const auto& place : before) {
            const ScreenRect overlap = place.frame.intersection(frame);
            const double area = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
            // The strict comparison keeps the first place among equal overlaps.
            if (area > most) {
                most = area;
                was = &place;
            }
        }
        auto successor = was ? screens.successorOf(was->display) : nullptr;
        // Without a previous screen, or without a successor for it, the window is left where it
        // is.
        if (!successor) continue;
        if (window->isOwnWindow()) {
            // Own windows are carried without a minimum size, and they are moved through
            // moveOwnWindow when that hook is set.
            const ScreenRect placed = WindowPlacement::carriedOver(frame, was->visibleFrame, successor->visibleFrame());
            if (moveOwnWindow) {
                moveOwnWindow(window->windowNumber(), placed);
            } else {
                window->setScreenFrame(placed);
            }
            continue;
        }
        // Another application keeps its window within the sizes it allows.
        const Size minimum = spec.resizable ? spec.minSize.value_or(Size{}) : frame.size;
        window->setScreenFrame(
            WindowPlacement::carriedOver(frame, was->visibleFrame, successor->visibleFrame(), minimum));
    }
}

void WindowServer::remove(const SimulatedWindow& window) {
    std::erase_if(order_, [&](const auto& weak) {
        auto w = weak.lock();
        // Expired entries are dropped along the way.
        return !w || w.get() == &window;
    });
}

}  // namespace tallowmere::platform

namespace tallowmere::platform {

double WindowServer::captureScale(ScreenRect area) const {
    // Ties keep the first screen in the list, and with no overlap the scale stays 1. An area with
    // 600 square points on a 2x screen and 400 on a 1x screen is captured at 2.
    double scale = 1;
    double covered = 0;
    for (const auto& screen : desktop_.screens().screens()) {
        const auto overlap = screen->frame().intersection(area);
        const double size = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        if (size > covered) {
            covered = size;
            scale = screen->backingScaleFactor();
        }
    }
    return scale;
}

std::optional<Image> WindowServer::capture(ScreenRect area, const std::function<void(Canvas&)>& draw) const {
    auto made = CairoCanvas::make(area.size, captureScale(area));
    if (!made) return std::nullopt;
    CairoCanvas& canvas = **made;
    // Shifting by the area's origin lets draw work in screen coordinates while the area's corner
    // lands at the canvas's origin.
    canvas.translate(-area.minX(), -area.minY());
    draw(canvas);
    return Image::fromBitmap(canvas.bitmap());
}

std::optional<Image> WindowServer::captureWindow(int windowNumber) const {
    auto found = window(windowNumber);
    // Off-screen windows, and other applications' windows without permission, give nothing and are
    // not counted.
    if (!found || !found->isOnScreen()) return std::nullopt;
    if (!found->isOwnWindow() && !screenCapture_.isAllowed()) return std::nullopt;
    ++captureCount_;
    // The window server's bounds, which may reach past what the window
    // draws: that much is transparent.
    const ScreenRect bounds = found->isOwnWindow() ? found->screenFrame() : desktop_.screens().toScreen(found->serverBounds());
    return capture(bounds, [&](Canvas& canvas) {
        if (drawWindow) {
            drawWindow(canvas, *found);
        } else {
            // The frame is cast to canvas space unchanged; the translate in capture is what puts
            // it at the image's origin.
            WindowPainter::paintWindow(canvas, rect_cast<LocalSpace>(found->screenFrame()), found->title(), 1,
                                       found->content());
        }
    });
}

std::optional<Image> WindowServer::captureScreenRect(ScreenRect rect) const {
    // An empty rectangle gives nothing and is not counted.
    if (rect.isEmpty()) return std::nullopt;
    ++captureCount_;
    // Without the person's permission other applications' windows are left
    // out, as if they were not there.
    const bool otherApplications = screenCapture_.isAllowed();
    // The UI layer's pixels take precedence, and when that hook returns none, so does the capture.
    if (screenPixels) {
        auto pixels = screenPixels(rect, captureScale(rect), otherApplications);
        return pixels ? std::optional<Image>(Image::fromBitmap(std::move(*pixels))) : std::nullopt;
    }
    return capture(rect, [&](Canvas& canvas) { paintPlainScreenArea(canvas, rect, otherApplications); });
}

void WindowServer::paintPlainScreenArea(Canvas& canvas, ScreenRect rect, bool otherApplications) const {
    canvas.save();
    canvas.clipToRect(rect_cast<LocalSpace>(rect));
    canvas.setFillColor(WindowPainter::desktopColor);
    // Only the screens' frames get the desktop colour; parts of the rectangle off every screen
    // stay unpainted.
    for (const auto& screen : desktop_.screens().screens()) canvas.fillRect(rect_cast<LocalSpace>(screen->frame()));
    // The menu bar sits between normal windows and status items.
    bool menuBarDrawn = false;
    auto paintMenuBar = [&] {
        menuBarDrawn = true;
        auto primary = desktop_.screens().primaryScreen();
        // Without a primary screen no strip is drawn, but the flag is already set, so the strip is
        // not tried again.
        if (!primary) return;
        const ScreenRect frame = primary->frame();
        canvas.setFillColor(WindowPainter::menuBarColor);
        canvas.fillRect(rect_cast<LocalSpace>(ScreenRect{frame.minX(), frame.maxY() - ScreenArrangement::menuBarHeight,
                                                         frame.width(), ScreenArrangement::menuBarHeight}));
    };
    auto windows = orderedWindows();
    std::reverse(windows.begin(), windows.end());  // back to front
    for (const auto& window : windows) {
        // Without permission, other applications' windows are skipped as if absent.
        if (!window->isOwnWindow() && !otherApplications) continue;
        if (!window->screenFrame().intersects(rect)) continue;
        // The strip is drawn just before the first window at main-menu level or higher in this
        // back-to-front pass, so levels 24 and up cover it and lower windows lie under it. If no
        // such window is drawn, the strip comes last.
        if (!menuBarDrawn && window->level() >= WindowLevel::mainMenu) paintMenuBar();
        WindowPainter::paintWindow(canvas, rect_cast<LocalSpace>(window->screenFrame()), window->title(),
                                   window->alpha(), window->content());
    }
    if (!menuBarDrawn) paintMenuBar();
    canvas.restore();
}

}  // namespace tallowmere::platform
