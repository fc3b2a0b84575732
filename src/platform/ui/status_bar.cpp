/*
 * Keeps the program's status items and mirrors them in the desktop's status area. Each item gets
 * an area identifier when created. layout pushes every item's width into the area, then places
 * each item at the frame the area reports. It runs after each add or remove and on
 * screen-parameter or status-area change notifications, through two observers registered in the
 * constructor and removed in the destructor.
 */
#include "platform/ui/status_bar.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/status_area.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/status_item.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

StatusBar::StatusBar() {
    screensObserver_ = AppContext::current().notificationCenter().addObserver(
        ScreenArrangement::didChangeScreenParametersNotification, nullptr, [this](const Notification&) { layout(); });
    areaObserver_ = AppContext::current().notificationCenter().addObserver(
        StatusArea::didChangeNotification, nullptr, [this](const Notification&) { layout(); });
}

StatusBar::~StatusBar() {
    // Without a current context the observers cannot be removed, so the destructor does nothing.
    if (!AppContext::hasCurrent()) return;
    AppContext::current().notificationCenter().removeObserver(screensObserver_);
    AppContext::current().notificationCenter().removeObserver(areaObserver_);
}

// One instance per AppContext, held in the context's shared storage.
StatusBar& StatusBar::shared() { return AppContext::current().shared<StatusBar>(); }

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    auto item = std::make_shared<StatusItem>(StatusItem::Private{}, length);
    item->setUp();
    // Registered with width 0; layout below sets the real width before the item is returned.
    item->areaIdentifier_ = DesktopLink::desktop().statusArea().addOwnItem(0);
    items_.push_back(item);
    UiTrace::shared().record("status item added #" + std::to_string(item->window()->windowNumber()) +
                             " length " + std::to_string(static_cast<long>(length)));
    layout();
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // An item this bar does not hold is ignored.
    if (it == items_.end()) return;
    item->takeDown();
    DesktopLink::desktop().statusArea().removeItem(item->areaIdentifier_);
    items_.erase(it);
    layout();
}

ScreenRect StatusBar::menuBarFrame() const { return DesktopLink::desktop().statusArea().menuBarFrame(); }

std::shared_ptr<StatusItem> StatusBar::itemAt(ScreenPoint point) const {
    for (const auto& item : items_) {
        // Returns the first visible match in creation order.
        if (item->isVisible() && item->frame().contains(point)) return item;
    }
    return nullptr;
}

void StatusBar::layout() {
    auto& area = DesktopLink::desktop().statusArea();
    // All widths are set before any frame is read, so each frame reflects every item's current
    // width.
    for (const auto& item : items_) area.setWidth(item->areaIdentifier_, item->width());
    for (const auto& item : items_) item->place(area.frameOf(item->areaIdentifier_));
}

}  // namespace tallowmere::platform
