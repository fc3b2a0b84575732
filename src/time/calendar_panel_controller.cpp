/*
 * Controls the floating calendar panel for one application context: it shows, hides and toggles
 * it, and closes it on clicks outside it. Each showCalendar() builds a new panel and content view
 * at a position computed from an anchor point. Every panel uses the same event store. While a
 * panel is shown, a local and a global mouse-down monitor hide it. hideCalendar() removes the
 * monitors again.
 */
#include "time/calendar_panel_controller.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/window_level.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "time/calendar_content_view.h"
#include "time/calendar_floating_panel.h"
#include "time/calendar_panel_placement.h"

namespace tallowmere {

using platform::EventType;
using platform::eventMask;

namespace {

constexpr platform::EventMask mouseDowns =
    eventMask(EventType::leftMouseDown) | eventMask(EventType::rightMouseDown) | eventMask(EventType::otherMouseDown);

}  // namespace

CalendarPanelController& CalendarPanelController::shared() {
    return platform::AppContext::current().shared<CalendarPanelController>();
}

// One store is shared by every panel built later, so access state carries over when views are
// rebuilt.
CalendarPanelController::CalendarPanelController() : eventStore_(std::make_shared<platform::EventStore>()) {}

// False when no panel has been made yet.
bool CalendarPanelController::isVisible() const { return panel_ && panel_->isVisible(); }

// Null when there is no panel or its content view is of another type.
std::shared_ptr<CalendarContentView> CalendarPanelController::contentView() const {
    return panel_ ? std::dynamic_pointer_cast<CalendarContentView>(panel_->contentView()) : nullptr;
}

void CalendarPanelController::hideCalendar() {
    // The panel is ordered out, not released; the next show replaces it anyway.
    if (panel_) panel_->orderOut();
    stopOutsideClickMonitoring();
}

void CalendarPanelController::toggleCalendar(platform::ScreenPoint point) {
    if (isVisible()) {
        hideCalendar();
    } else {
        showCalendar(point);
    }
}

void CalendarPanelController::toggleCalendarFromMenu(platform::Control&) {
    if (isVisible()) {
        hideCalendar();
    } else {
        // With no point, showCalendar() anchors at the current mouse location.
        showCalendar(std::nullopt);
    }
}

void CalendarPanelController::showCalendar(std::optional<platform::ScreenPoint> anchorPoint) {
    auto& desktop = platform::DesktopLink::desktop();
    const platform::ScreenPoint anchor = anchorPoint.value_or(desktop.input().mouseLocation());
    // The screen area comes from the screen that holds the anchor, and the frame is placed within
    // it.
    const auto frame = CalendarPanelPlacement::frame(anchor, CalendarPanelPlacement::area(desktop.screens(), anchor));

    auto panel = platform::Window::make<CalendarFloatingPanel>(
        frame, platform::WindowStyleMask(platform::WindowStyleMask::nonactivatingPanel));
    panel->setOpaque(false);
    panel->setBackgroundColor(platform::Color::clear());
    panel->setHasShadow(true);
    panel->setLevel(platform::WindowLevel::popUpMenu);
    panel->setCollectionBehavior(platform::WindowCollectionBehavior::canJoinAllSpaces |
                                 platform::WindowCollectionBehavior::transient |
                                 platform::WindowCollectionBehavior::fullScreenAuxiliary);
    panel->isReleasedWhenClosed = false;
    // The outside-click monitors close it; it must not vanish merely
    // because another application became active first.
    panel->setHidesOnDeactivate(false);
    panel->setTitle("塔洛梅日历");

    auto view = CalendarContentView::make(eventStore_);
    // Held weakly so the view's close button does not keep the controller alive.
    view->onClose = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->hideCalendar();
    };
    panel->setContentView(view);

    // The old panel is dropped with its view, never reused.
    if (panel_) panel_->orderOut();
    panel_ = panel;
    panel_->makeKeyAndOrderFront();
    // Must come after panel_ is set: the monitors record this panel's window number.
    startOutsideClickMonitoring();
}

void CalendarPanelController::startOutsideClickMonitoring() {
    // Removes any previous monitors so that they are never installed twice.
    stopOutsideClickMonitoring();
    auto& monitors = platform::EventMonitors::shared();
    std::weak_ptr<CalendarPanelController> weak = weak_from_this();
    const int panelNumber = panel_ ? panel_->windowNumber() : 0;
    // A press on the status item is left to the click it begins, which
    // toggles the panel: hidden here, the release would show it again.
    localClickMonitor_ = monitors.addLocalMonitor(mouseDowns, [weak, panelNumber](const platform::Event& event) {
        auto self = weak.lock();
        if (self && event.windowNumber != panelNumber && !self->isOnToggleButton(event)) self->hideCalendar();
        // The event is passed on unchanged, so the click still reaches its target.
        return std::optional<platform::Event>(event);
    });
    // Clicks in other applications always hide the panel.
    globalClickMonitor_ = monitors.addGlobalMonitor(mouseDowns, [weak](const platform::Event&) {
        if (auto self = weak.lock()) self->hideCalendar();
    });
}

bool CalendarPanelController::isOnToggleButton(const platform::Event& event) const {
    auto button = toggleButton_.lock();
    // Returns false when the toggle button is gone or not in a window.
    auto window = button ? button->window() : nullptr;
    return window && window->windowNumber() == event.windowNumber &&
           button->convertToScreen(button->bounds()).contains(event.location);
}

void CalendarPanelController::stopOutsideClickMonitoring() {
    // sharedIfMade avoids creating the monitors object just to remove entries from it.
    auto* monitors = platform::AppContext::current().sharedIfMade<platform::EventMonitors>();
    if (monitors) {
        if (localClickMonitor_) monitors->removeMonitor(*localClickMonitor_);
        if (globalClickMonitor_) monitors->removeMonitor(*globalClickMonitor_);
    }
    localClickMonitor_.reset();
    globalClickMonitor_.reset();
}

}  // namespace tallowmere
