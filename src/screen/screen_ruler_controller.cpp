/*
 * Shows a ruler overlay as a non-activating panel over one screen, and tears it down again.
 * `showFromMenu` toggles the overlay: it closes a visible one, and otherwise builds the panel and
 * its `ScreenRulerView`, installs key monitors and brings the panel to the front. The monitors and
 * the view's `onClose` hold the controller weakly. They route Escape to `close`, and Return or
 * keypad Enter to `copyAndClose`. `close` undoes everything `showFromMenu` set up and can run any
 * number of times.
 */
#include "screen/screen_ruler_controller.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/desktop_link.h"
#include "screen/screen_ruler_view.h"

namespace tallowmere {

using namespace platform;

namespace {

bool isCopyKey(const Event& event) {
    return event.keyCode == KeyCode::returnKey || event.keyCode == KeyCode::keypadEnter;
}

}  // namespace

ScreenRulerController& ScreenRulerController::shared() { return AppContext::current().shared<ScreenRulerController>(); }

std::shared_ptr<ScreenRulerView> ScreenRulerController::view() const {
    return panel_ ? std::dynamic_pointer_cast<ScreenRulerView>(panel_->contentView()) : nullptr;
}

void ScreenRulerController::showFromMenu() {
    if (isShowing()) {
        close();
        return;
    }
    // A panel left hidden (the program was hidden, say) goes with its
    // monitors before a new one is made.
    if (panel_) close();
    // The screen under the mouse comes first, then the main screen, then the first one listed;
    // when there is no screen at all, nothing is shown.
    auto& desktop = DesktopLink::desktop();
    auto& screens = desktop.screens();
    auto screen = screens.screenContaining(desktop.input().mouseLocation());
    if (!screen) screen = screens.mainScreen();
    if (!screen) {
        auto all = screens.screens();
        if (all.empty()) return;
        screen = all.front();
    }
    auto panel = Window::make<ScreenRulerPanel>(screen->frame(), WindowStyleMask{WindowStyleMask::nonactivatingPanel});
    panel->setLevel(panelLevel);
    panel->setBackgroundColor(Color::clear());
    panel->setOpaque(false);
    panel->setHasShadow(false);
    panel->setHidesOnDeactivate(false);
    panel->becomesKeyOnlyIfNeeded = true;
    panel->setCollectionBehavior(panelCollectionBehavior);
    panel->setFrame(screen->frame(), true);
    auto view = ScreenRulerView::make({{0, 0}, screen->frame().size});
    view->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    // Captured weakly so the view's callback does not keep the controller alive; once the
    // controller is gone the callback does nothing.
    std::weak_ptr<ScreenRulerController> weak = weak_from_this();
    view->onClose = [weak] {
        if (auto self = weak.lock()) self->close();
    };
    panel->setContentView(view);
    panel_ = panel;
    installEscapeMonitors();
    panel->orderFrontRegardless();
}

void ScreenRulerController::installEscapeMonitors() {
    auto& monitors = EventMonitors::shared();
    const EventMask keyDown = eventMask(EventType::keyDown);
    std::weak_ptr<ScreenRulerController> weak = weak_from_this();
    // For keys sent to this program, Escape and the copy keys are consumed by returning no event,
    // so they go no further. Every other key, and every key once the panel is gone, passes on
    // unchanged.
    localKeyMonitor_ = monitors.addLocalMonitor(keyDown, [weak](const Event& event) -> std::optional<Event> {
        auto self = weak.lock();
        if (!self || !self->panel_) return event;
        if (event.keyCode == KeyCode::escape) {
            self->close();
            return std::nullopt;
        }
        if (isCopyKey(event)) {
            self->copyAndClose();
            return std::nullopt;
        }
        return event;
    });
    // Another application's keys cannot be swallowed; the work waits for
    // the main queue's next turn.
    globalKeyMonitor_ = monitors.addGlobalMonitor(keyDown, [weak](const Event& event) {
        if (event.keyCode != KeyCode::escape && !isCopyKey(event)) return;
        const bool copies = isCopyKey(event);
        AppContext::current().mainQueue().async([weak, copies] {
            auto self = weak.lock();
            if (!self) return;
            if (copies) {
                self->copyAndClose();
            } else {
                self->close();
            }
        });
    });
}

void ScreenRulerController::copyAndClose() {
    if (auto ruler = view()) {
        // Only the last connected segment is copied, as its pt/px text. With no segment the
        // pasteboard is left untouched, yet the overlay still closes.
        if (auto length = ruler->lastSegmentLength()) {
            auto& pasteboard = Pasteboard::general();
            pasteboard.clearContents();
            pasteboard.setString(ruler->formattedDistance(*length));
        }
    }
    close();
}

void ScreenRulerController::close() {
    auto& monitors = EventMonitors::shared();
    // Monitors are removed and reset first. A repeated call finds nothing set, so a queued
    // global-monitor call that arrives after a close does no harm.
    if (localKeyMonitor_) monitors.removeMonitor(*localKeyMonitor_);
    if (globalKeyMonitor_) monitors.removeMonitor(*globalKeyMonitor_);
    localKeyMonitor_.reset();
    globalKeyMonitor_.reset();
    if (panel_) panel_->orderOut();
    panel_.reset();
}

}  // namespace tallowmere
