/*
 * Implements a simulated window as an Accessibility element whose frame is kept in one of two
 * spaces: Accessibility space for another application's window, screen space for one of the
 * program's own. The desktop's screen arrangement converts between the two when a desktop owns the
 * window, and a plain rect cast does so otherwise. Frame changes to other applications' windows,
 * minimising and level changes are reported to the desktop or its window server, while raising and
 * closing go through the owning application. Reads, writes, settability and actions check injected
 * failures first, then answer window attributes, and fall back to SimulatedElement for the rest.
 */
#include "platform/desktop/simulated_window.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/ax_element.h"
#include "platform/desktop/ax_error.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/window_server.h"

namespace tallowmere::platform {

namespace {
// The window's frame is left at its default here because the window keeps its real frame in
// frame_.
ElementSpec windowElementSpec(const std::string& title, const std::string& subrole) {
    ElementSpec spec;
    spec.role = AXRole::window;
    spec.subrole = subrole;
    spec.title = title;
    return spec;
}
}  // namespace

// frame_(spec_.frame) reads the spec after it has been moved into spec_, which works only because
// spec_ is declared before frame_. Holding an AXRect makes isOwnWindow false.
SimulatedWindow::SimulatedWindow(int windowNumber, WindowSpec spec)
    : SimulatedElement(windowElementSpec(spec.title, spec.subrole)),
      windowNumber_(windowNumber),
      spec_(std::move(spec)),
      frame_(spec_.frame) {}

// Holding a ScreenRect makes isOwnWindow true. The window gets neither standard button flag and
// starts not ordered in, so isOnScreen stays false until orderedIn_ is set.
SimulatedWindow::SimulatedWindow(int windowNumber, ScreenRect frame, std::string title, int level)
    : SimulatedElement(windowElementSpec(title, AXSubrole::standardWindow)),
      windowNumber_(windowNumber),
      frame_(frame) {
    spec_.title = std::move(title);
    spec_.level = level;
    spec_.hasCloseButton = false;
    spec_.hasMinimizeButton = false;
    orderedIn_ = false;
}

// A stored AXRect is returned as is. A screen-space frame is converted through the screen
// arrangement, or only recast when no desktop owns the window.
AXRect SimulatedWindow::axFrame() const {
    if (auto* ax = std::get_if<AXRect>(&frame_)) return *ax;
    const ScreenRect screen = std::get<ScreenRect>(frame_);
    auto owner = desktop();
    return owner ? owner->screens().toAX(screen) : rect_cast<AXSpace>(screen);
}

// This mirrors axFrame: the stored alternative is returned directly and the other one is
// converted.
ScreenRect SimulatedWindow::screenFrame() const {
    if (auto* screen = std::get_if<ScreenRect>(&frame_)) return *screen;
    const AXRect ax = std::get<AXRect>(frame_);
    auto owner = desktop();
    return owner ? owner->screens().toScreen(ax) : rect_cast<ScreenSpace>(ax);
}

// Example: frame (100, 100, 800, 600) with offset {0, -28, 0, 28} gives bounds (100, 72, 800,
// 628).
AXRect SimulatedWindow::serverBounds() const {
    const AXRect frame = axFrame();
    const BoundsOffset& offset = spec_.serverBoundsOffset;
    return {frame.minX() + offset.x, frame.minY() + offset.y, frame.width() + offset.width,
            frame.height() + offset.height};
}

// Own windows take the converted frame silently. Other windows go through moveTo, which posts a
// frame-change notification when the frame differs.
void SimulatedWindow::setFrame(AXRect frame) {
    if (isOwnWindow()) {
        auto owner = desktop();
        frame_ = owner ? owner->screens().toScreen(frame) : rect_cast<ScreenSpace>(frame);
    } else {
        moveTo(frame);
    }
}

// The comparison happens before the assignment because axFrame reads frame_. An equal frame is
// still stored, but nothing is posted.
void SimulatedWindow::moveTo(AXRect frame) {
    const bool changed = axFrame() != frame;
    frame_ = frame;
    if (!changed) return;
    if (auto owner = desktop()) owner->windowDidChange(*this, Desktop::windowDidChangeFrameNotification);
}

// Each kind of window keeps its own alternative of frame_, so a screen rect given to another
// application's window is converted before it is stored.
void SimulatedWindow::setScreenFrame(ScreenRect frame) {
    if (isOwnWindow()) {
        frame_ = frame;
        return;
    }
    auto owner = desktop();
    moveTo(owner ? owner->screens().toAX(frame) : rect_cast<AXSpace>(frame));
}

// Setting the current state again returns early, so no duplicate notification and no raise follow.
void SimulatedWindow::setMinimized(bool minimized) {
    if (spec_.minimized == minimized) return;
    spec_.minimized = minimized;
    if (auto owner = desktop()) {
        owner->windowDidChange(*this, minimized ? Desktop::windowDidMinimizeNotification
                                                : Desktop::windowDidDeminimizeNotification);
    }
    // Coming back from the Dock brings a window to the front.
    if (!minimized) raise();
}

// This compares object identity with the application's main window. It is false when the window
// has no application.
bool SimulatedWindow::isMain() const {
    auto app = application();
    return app && app->mainWindow().get() == this;
}

bool SimulatedWindow::isFocused() const {
    auto app = application();
    return app && app->focusedWindow().get() == this;
}

// The window is brought to the front even when the level is unchanged.
void SimulatedWindow::setLevel(int level) {
    spec_.level = level;
    if (auto owner = desktop()) owner->windowServer().bringToFront(*this);
}

// A window of a hidden or quit application stays ordered in but drops out of the on-screen list.
bool SimulatedWindow::isOnScreen() const {
    auto app = application();
    return orderedIn_ && !spec_.minimized && app && app->isRunning() && !app->isHidden();
}

// Only the limits are stored; the current frame is not clamped until the next size write.
void SimulatedWindow::setSizeLimits(std::optional<Size> minSize, std::optional<Size> maxSize) {
    spec_.minSize = minSize;
    spec_.maxSize = maxSize;
}

// shared_from_this returns the base pointer, so it is cast back to this window. The call does
// nothing when there is no application.
void SimulatedWindow::raise() {
    if (auto app = application()) {
        app->bringWindowToFront(std::static_pointer_cast<SimulatedWindow>(shared_from_this()));
    }
}

void SimulatedWindow::close() {
    if (auto app = application()) app->windowClosed(*this);
}

// Example: a 600-high window with a 28-point title bar gives a 28-high strip at its top, while a
// 20-high window gives a 20-high strip.
AXRect SimulatedWindow::titleBarFrame() const {
    const AXRect frame = axFrame();
    return {frame.minX(), frame.minY(), frame.width(),
            std::min(frame.height(), spec_.titleBarHeight)};
}

// The minimum is applied before the maximum, so with min width 400 and max 300 a requested 200
// becomes 400 and then 300.
Size SimulatedWindow::clampedSize(Size size) const {
    if (spec_.minSize) {
        size.width = std::max(size.width, spec_.minSize->width);
        size.height = std::max(size.height, spec_.minSize->height);
    }
    if (spec_.maxSize) {
        size.width = std::min(size.width, spec_.maxSize->width);
        size.height = std::min(size.height, spec_.maxSize->height);
    }
    return size;
}

// This needs the window to be owned by a shared_ptr already, because it calls shared_from_this.
// Buttons are 14×16 at x 8 and 28 relative to the window.
void SimulatedWindow::addStandardButtons() {
    struct Button {
        bool wanted;
        const char* subrole;
        double x;
    };
    const Button buttons[] = {{spec_.hasCloseButton, AXSubrole::closeButton, 8},
                              {spec_.hasMinimizeButton, AXSubrole::minimizeButton, 28}};
    // The press handler holds only a weak pointer, because the window owns its buttons and a
    // strong one would keep both alive. Once the window is gone, a press reports invalidElement.
    std::weak_ptr<SimulatedWindow> weak =
        std::static_pointer_cast<SimulatedWindow>(shared_from_this());
    for (const Button& b : buttons) {
        if (!b.wanted) continue;
        ElementSpec spec;
        spec.role = AXRole::button;
        spec.subrole = b.subrole;
        spec.frame = {b.x, 6, 14, 16};
        auto element = addElement(spec);
        const bool closes = std::string_view(b.subrole) == AXSubrole::closeButton;
        element->setAction(AXAction::press, [weak, closes]() -> Result<void> {
            auto window = weak.lock();
            if (!window) return axFailure(AXError::invalidElement);
            if (closes) {
                window->close();
            } else {
                window->setMinimized(true);
            }
            return {};
        });
    }
}

// Only direct children are searched, and the first button with the subrole wins.
std::shared_ptr<SimulatedElement> SimulatedWindow::button(const char* subrole) const {
    for (const auto& child : children()) {
        if (child->role() == AXRole::button && child->subrole() == subrole) return child;
    }
    return nullptr;
}

// Attributes set by the test override the built-in window answers. Document and button attributes
// answer noValue when absent.
Result<AXValue> SimulatedWindow::readAttribute(std::string_view name) const {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    if (auto it = spec().attributes.find(std::string(name)); it != spec().attributes.end())
        return it->second;
    if (name == AXAttribute::title) return AXValue(SimulatedElement::title());
    if (name == AXAttribute::minimized) return AXValue(spec_.minimized);
    if (name == AXAttribute::main) return AXValue(isMain());
    if (name == AXAttribute::focused) return AXValue(isFocused());
    if (name == AXAttribute::document) {
        if (!spec_.document) return axFailure(AXError::noValue);
        return AXValue(*spec_.document);
    }
    if (name == AXAttribute::closeButton || name == AXAttribute::minimizeButton) {
        auto found = button(name == AXAttribute::closeButton ? AXSubrole::closeButton
                                                             : AXSubrole::minimizeButton);
        if (!found) return axFailure(AXError::noValue);
        return AXValue(AXElement(found));
    }
    return SimulatedElement::readAttribute(name);
}

Result<void> SimulatedWindow::writeAttribute(std::string_view name, const AXValue& value) {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    // Non-finite coordinates are rejected before movability is checked, so an immovable window
    // still reports illegalArgument for them. Only the origin changes.
    if (name == AXAttribute::position) {
        auto point = value.asPoint();
        if (!point || !std::isfinite(point->x) || !std::isfinite(point->y)) {
            return axFailure(AXError::illegalArgument);
        }
        if (isOwnWindow() || !spec_.movable) return axFailure(AXError::attributeUnsupported);
        AXRect frame = axFrame();
        frame.origin = *point;
        moveTo(frame);
        return {};
    }
    // Example: with minSize 400×300, a write of 200×500 becomes 400×500 at the same origin.
    if (name == AXAttribute::size) {
        auto size = value.asSize();
        if (!size || !std::isfinite(size->width) || !std::isfinite(size->height) ||
            size->width < 0 || size->height < 0) {
            return axFailure(AXError::illegalArgument);
        }
        if (isOwnWindow() || !spec_.resizable) return axFailure(AXError::attributeUnsupported);
        // The application keeps the top-left corner and clamps to its limits.
        AXRect frame = axFrame();
        frame.size = clampedSize(*size);
        moveTo(frame);
        return {};
    }
    // Minimising needs a minimize button, but restoring is always accepted.
    if (name == AXAttribute::minimized) {
        auto minimized = value.asBool();
        if (!minimized) return axFailure(AXError::illegalArgument);
        if (*minimized && !spec_.hasMinimizeButton) return axFailure(AXError::cannotComplete);
        setMinimized(*minimized);
        return {};
    }
    // Writing true raises the window; writing false is accepted and changes nothing.
    if (name == AXAttribute::main || name == AXAttribute::focused) {
        auto flag = value.asBool();
        if (!flag) return axFailure(AXError::illegalArgument);
        if (*flag) raise();
        return {};
    }
    return SimulatedElement::writeAttribute(name, value);
}

// These answers follow the refusals in writeAttribute, so an attribute reported settable passes
// those checks.
bool SimulatedWindow::isAttributeSettable(std::string_view name) const {
    if (injectedFailure(name)) return false;
    if (name == AXAttribute::position) return !isOwnWindow() && spec_.movable;
    if (name == AXAttribute::size) return !isOwnWindow() && spec_.resizable;
    if (name == AXAttribute::minimized) return spec_.hasMinimizeButton;
    if (name == AXAttribute::main || name == AXAttribute::focused) return true;
    return SimulatedElement::isAttributeSettable(name);
}

// A name is appended only when the base does not already list it, so the list has no duplicates.
std::vector<std::string> SimulatedWindow::attributeNames() const {
    auto names = SimulatedElement::attributeNames();
    for (const char* extra :
         {AXAttribute::title, AXAttribute::minimized, AXAttribute::main, AXAttribute::document,
          AXAttribute::closeButton, AXAttribute::minimizeButton}) {
        if (std::find(names.begin(), names.end(), extra) == names.end()) names.push_back(extra);
    }
    return names;
}

std::vector<std::string> SimulatedWindow::actionNames() const {
    auto names = SimulatedElement::actionNames();
    if (std::find(names.begin(), names.end(), AXAction::raise) == names.end())
        names.push_back(AXAction::raise);
    return names;
}

// A raise action registered with setAction takes precedence over the built-in one. The built-in
// raise fails with cannotComplete for a window that is not ordered in.
Result<void> SimulatedWindow::performAction(std::string_view name) {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    auto custom = SimulatedElement::actionNames();
    if (name == AXAction::raise && std::find(custom.begin(), custom.end(), name) == custom.end()) {
        if (!isOrderedIn()) return axFailure(AXError::cannotComplete);
        raise();
        return {};
    }
    return SimulatedElement::performAction(name);
}

}  // namespace tallowmere::platform
