/*
 * A status item owns a borderless, status-level window whose content view is the item's
 * StatusBarButton; the button links back only weakly. setUp has to run once the item is owned by a
 * shared_ptr, because weak_from_this is empty before that. The status bar reads each item's width
 * and positions it through place, and setters that change length or visibility ask the bar to lay
 * out again. After takeDown the item is marked removed: it reports zero width and an empty frame,
 * stops tracing, and setLength and setVisible no longer lay out the bar.
 */
#include "platform/ui/status_item.h"

#include "platform/base/format.h"
#include "platform/desktop/window_painter.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

// The small window each status item's button lives in.
class StatusBarWindow final : public Window {
public:
    StatusBarWindow(MakeKey key, ScreenRect frame) : Window(key, frame, WindowStyleMask::borderless) {
        setTracesOrdering(false);
    }
    // It never becomes key or main, so clicking the button leaves the program's key and main
    // windows as they are.
    bool canBecomeKey() const override { return false; }
    bool canBecomeMain() const override { return false; }
};

}  // namespace

StatusItem::StatusItem(Private, double length) : length_(length) {}

void StatusItem::setUp() {
    button_ = StatusBarButton::make(weak_from_this());
    // Starts zero-wide at the bar's thickness; place gives it its real frame.
    window_ = Window::make<StatusBarWindow>(ScreenRect{0, 0, 0, StatusBar::thickness});
    window_->setLevel(WindowLevel::status);
    window_->setOpaque(false);
    window_->setBackgroundColor(Color::clear());
    // On the menu bar's strip, not in the program's windows: its template
    // images and texts are tinted for the bar.
    window_->setAppearance(WindowPainter::menuBarAppearance);
    window_->setHasShadow(false);
    window_->setCollectionBehavior(WindowCollectionBehavior::canJoinAllSpaces | WindowCollectionBehavior::stationary);
    window_->setContentView(button_);
}

std::string StatusItem::name() const {
    if (!autosaveName_.empty()) return quotedForTrace(autosaveName_);
    // Without an autosave name the item is "#" plus its window number, or "#0" before setUp.
    return std::string("#").append(std::to_string(window_ ? window_->windowNumber() : 0));
}

void StatusItem::trace(const std::string& what) const {
    if (removed_) return;
    UiTrace::shared().record("status item " + name() + " " + what);
}

// For example, squareLength gives StatusBar::thickness, variableLength gives the button's content
// width, 40 gives 40, and any other length of zero or less gives 0.
double StatusItem::width() const {
    if (!visible_ || removed_) return 0;
    if (length_ == squareLength) return StatusBar::thickness;
    if (length_ == variableLength) return button_ ? button_->contentWidth() : 0;
    return length_ > 0 ? length_ : 0;
}

// The length is stored even after removal, but then nothing is traced or laid out. Layout runs
// even when the length is unchanged.
void StatusItem::setLength(double length) {
    const bool changed = length != length_;
    length_ = length;
    if (removed_) return;
    if (changed) {
        trace(formatTemplate("length %g", length));
    }
    StatusBar::shared().layout();
}

void StatusItem::setAutosaveName(std::string name) {
    if (name == autosaveName_) return;
    const auto before = this->name();
    autosaveName_ = std::move(name);
    // The record uses the name from before the change, so it ties the old name to the new one.
    if (!removed_) UiTrace::shared().record("status item " + before + " named " + quotedForTrace(autosaveName_));
}

void StatusItem::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    trace(visible ? "shown" : "hidden");
    if (!removed_) StatusBar::shared().layout();
}

ScreenRect StatusItem::frame() const {
    if (!visible_ || removed_ || !window_ || !window_->isVisible()) return {};
    return window_->frame();
}

// A hidden item or an empty frame orders the window out instead of sizing it, and the window is
// only ordered front when it is not already showing.
void StatusItem::place(ScreenRect frame) {
    if (!window_) return;
    if (!visible_ || frame.isEmpty()) {
        window_->orderOut();
        return;
    }
    window_->setFrame(frame);
    if (!window_->isVisible()) window_->orderFrontRegardless();
}

void StatusItem::takeDown() {
    // Traced before removed_ is set, because trace is silent once the item is removed.
    trace("removed");
    removed_ = true;
    if (window_) window_->orderOut();
}

}  // namespace tallowmere::platform
