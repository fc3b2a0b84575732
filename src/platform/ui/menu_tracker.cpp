#include "platform/ui/menu_tracker.h"

#include <utility>

#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/timer.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/view.h"

namespace tallowmere::platform {

MenuTracker& MenuTracker::shared() { return AppContext::current().shared<MenuTracker>(); }

MenuTracker::~MenuTracker() { leaveArrow(); }

std::vector<std::shared_ptr<Menu>> MenuTracker::openMenus() const {
    std::vector<std::shared_ptr<Menu>> menus;
    for (const auto& level : open_) menus.push_back(level.menu);
    return menus;
}

std::shared_ptr<Menu> MenuTracker::rootMenu() const { return open_.empty() ? nullptr : open_.front().menu; }

const MenuLayout* MenuTracker::layoutOf(const Menu& menu) const {
    for (const auto& level : open_) {
        if (level.menu.get() == &menu) return &level.layout;
    }
    return nullptr;
}

bool MenuTracker::isOpen(const Menu& menu) const { return layoutOf(menu) != nullptr; }

std::shared_ptr<MenuItem> MenuTracker::highlightedItem(const Menu& menu) const {
    for (const auto& level : open_) {
        if (level.menu.get() == &menu) return level.highlighted;
    }
    return nullptr;
}

void MenuTracker::open(const std::shared_ptr<Menu>& menu, ScreenPoint topLeft,
                       const std::shared_ptr<MenuItem>& positioning) {
    if (!menu) return;
    close();
    openLevel(
        menu,
        [topLeft, positioning](const Menu& shown) {
            const ScreenRect bounds = DesktopLink::menuAreaContaining(topLeft);
            return positioning ? MenuLayout::makePositioning(shown, *positioning, topLeft, bounds)
                               : MenuLayout::make(shown, topLeft, bounds);
        },
        positioning);
}

void MenuTracker::openLevel(const std::shared_ptr<Menu>& menu, const std::function<MenuLayout(const Menu&)>& place,
                            const std::shared_ptr<MenuItem>& highlighted) {
    // The delegate rebuilds the items before anything is measured or shown.
    const auto generation = ++generation_;
    menu->prepareToOpen();
    if (generation != generation_) return;  // the delegate opened another menu
    open_.push_back({menu, place(*menu), nullptr});
    auto& opened = open_.back();
    if (highlighted && highlighted->canBeChosen() && opened.layout.rowOf(*highlighted)) opened.highlighted = highlighted;
    rememberUnaimedRow();
    UiTrace::shared().record(describeMenuForTrace(*menu));
    if (onOpen) onOpen(*menu);
}

void MenuTracker::rememberUnaimedRow() {
    // Read from the desktop, not from the event being handled: another
    // application's click (Finder's) opens menus too.
    auto& input = DesktopLink::desktop().input();
    const bool pressed = input.pressedMouseButtons() != 0;
    // Without a press only a submenu comes up under a resting pointer (the
    // pause on its row opened it); a menu opened otherwise was asked for.
    if (!pressed && open_.size() == 1) return;
    const auto* row = open_.back().layout.rowAt(input.mouseLocation());
    if (!row) return;
    unaimedRow_ = UnaimedRow{};
    unaimedRow_->row = row->item.get();
    if (pressed) unaimedRow_->pressedAt = AppContext::current().clock().uptime();
}

bool MenuTracker::openSubmenu(const MenuItem& item) {
    for (std::size_t level = 0; level < open_.size(); ++level) {
        const auto* row = open_[level].layout.rowOf(item);
        if (!row) continue;
        if (!item.hasSubmenu() || !item.canBeChosen()) return false;
        if (level + 1 < open_.size() && open_[level + 1].menu == item.submenu()) return true;
        closeFrom(level + 1);
        const ScreenRect parentRow = row->frame;
        const auto side = open_[level].layout.side;
        openLevel(item.submenu(), [parentRow, side](const Menu& shown) {
            return MenuLayout::makeBeside(shown, parentRow, DesktopLink::menuAreaContaining(parentRow.center()), side);
        });
        return true;
    }
    return false;
}

void MenuTracker::closeFrom(std::size_t level) {
    if (level == 0) unaimedRow_.reset();
    if (arrowHover_ && arrowHover_->level >= level) leaveArrow();
    while (open_.size() > level) {
        auto closing = open_.back().menu;
        open_.pop_back();
        ++generation_;
        UiTrace::shared().record("menu closed " + quotedForTrace(closing->title()));
        closing->didClose();
    }
}

void MenuTracker::close() { closeFrom(0); }

bool MenuTracker::choose(const std::shared_ptr<MenuItem>& item) {
    if (!item || !item->canBeChosen()) return false;
    if (item->hasSubmenu() && !item->action) return openSubmenu(*item);
    bool inOpenTree = false;
    for (const auto& level : open_) inOpenTree = inOpenTree || level.layout.rowOf(*item) != nullptr;
    if (inOpenTree) close();
    UiTrace::shared().record("menu item chosen " + quotedForTrace(item->displayedTitle()));
    // A copy: the action may rebuild the menu and drop the item.
    auto keepAlive = item;
    if (keepAlive->action) keepAlive->action(*keepAlive);
    return true;
}

std::optional<std::size_t> MenuTracker::levelAt(ScreenPoint point) const {
    // Innermost menu first: submenus lie over their parents.
    for (std::size_t level = open_.size(); level-- > 0;) {
        if (open_[level].layout.frame.contains(point)) return level;
    }
    return std::nullopt;
}

bool MenuTracker::handleEvent(const Event& event) {
    if (open_.empty()) return false;
    if (event.type == EventType::keyDown) {
        keyDown(event);
        return true;  // keys belong to the open menu while it tracks
    }
    if (event.type == EventType::scrollWheel) {
        scrollWheel(event);
        return true;  // nothing under an open menu scrolls
    }
    if (!isMouseEvent(event.type)) return false;
    if (auto pressed = pressedRowView_.lock()) {
        // The drags and the release of a press on a row's view are the
        // view's, wherever the pointer goes.
        auto inView = event;
        inView.location = {event.location.x - pressedRowOrigin_.x, event.location.y - pressedRowOrigin_.y};
        if (isMouseDragged(event.type)) pressed->mouseDragged(inView);
        if (isMouseUp(event.type)) {
            pressedRowView_.reset();
            pressed->mouseUp(inView);
        }
        if (isMouseDragged(event.type) || isMouseUp(event.type)) return true;
    }
    if (event.type == EventType::mouseMoved || isMouseDragged(event.type)) pointerMoved(event);
    if (isMouseDown(event.type) && unaimedRow_) unaimedRow_->pressedAt = event.timestamp;
    std::optional<UnaimedRow> released;
    if (isMouseUp(event.type)) released = std::exchange(unaimedRow_, std::nullopt);
    if (const auto level = levelAt(event.location)) {
        const auto* row = open_[*level].layout.rowAt(event.location);
        if (unaimedRow_ && (!row || row->item.get() != unaimedRow_->row)) unaimedRow_->leftTheRow = true;
        if (!row) return true;  // padding or a scroll arrow
        if (row->item->view()) {
            forwardToRowView(*row, event);
            return true;
        }
        if (row->item->hasSubmenu()) {
            openSubmenu(*row->item);
        } else if (isMouseUp(event.type)) {
            if (released && released->keepsRowFrom(*row->item, event)) return true;
            auto item = row->item;
            choose(item);
        }
        return true;
    }
    if (unaimedRow_) unaimedRow_->leftTheRow = true;
    // Outside every open menu: a press closes them and is used up.
    if (isMouseDown(event.type)) {
        close();
        return true;
    }
    return false;
}

bool MenuTracker::forwardToRowView(const MenuLayout::Row& row, const Event& event) {
    if (!isMouseDown(event.type)) return false;
    auto view = row.item->view();
    view->layoutSubtreeIfNeeded();
    // The view is drawn in its row: outside a window its coordinates are
    // those of its own frame, placed at the row's origin on screen.
    pressedRowOrigin_ = {row.frame.minX() - view->frame().minX(), row.frame.minY() - view->frame().minY()};
    auto inView = event;
    inView.location = {event.location.x - pressedRowOrigin_.x, event.location.y - pressedRowOrigin_.y};
    auto target = view->hitTest({inView.location.x, inView.location.y});
    if (!target) return false;
    pressedRowView_ = target;
    target->mouseDown(inView);
    return true;
}

void MenuTracker::pointerMoved(const Event& event) {
    const auto level = levelAt(event.location);
    if (!level) {
        leaveArrow();
        // Only a row whose submenu is open stays highlighted once the
        // pointer has left.
        auto& innermost = open_.back();
        innermost.highlighted.reset();
        return;
    }
    const auto& layout = open_[*level].layout;
    if (const auto up = layout.upArrowFrame(); up && up->contains(event.location)) {
        restOnArrow(*level, -1);
    } else if (const auto down = layout.downArrowFrame(); down && down->contains(event.location)) {
        restOnArrow(*level, +1);
    } else {
        leaveArrow();
    }
    highlightRowAt(*level, event.location);
}

void MenuTracker::highlightRowAt(std::size_t level, ScreenPoint point) {
    const auto* row = open_[level].layout.rowAt(point);
    open_[level].highlighted = row && row->item->canBeChosen() ? row->item : nullptr;
    for (std::size_t deeper = level + 1; deeper < open_.size(); ++deeper) open_[deeper].highlighted.reset();
}

void MenuTracker::scrollWheel(const Event& event) {
    const auto level = levelAt(event.location);
    if (!level) return;
    // A notch of a wheel moves a row; a trackpad gives points.
    const double dy = event.hasPreciseScrollingDeltas ? event.scrollingDeltaY : event.deltaY * MenuLayout::rowHeight;
    // A positive delta moves the rows down, showing those above.
    scroll(*level, -dy);
    highlightRowAt(*level, event.location);
}

void MenuTracker::scroll(std::size_t level, double points) {
    if (open_[level].layout.scrollBy(points) != 0) closeFrom(level + 1);
}

void MenuTracker::restOnArrow(std::size_t level, double direction) {
    if (arrowHover_ && arrowHover_->level == level && arrowHover_->direction == direction) return;
    leaveArrow();
    // The timer reaches the tracker directly: the tracker lives as long as
    // its context, and stops the timer as the pointer leaves the arrow, as
    // the menu closes and as it goes itself.
    auto timer = Timer::scheduledTimer(arrowScrollInterval, true, [this, level, direction](Timer&) {
        scroll(level, direction * arrowScrollStep);
        const auto& layout = open_[level].layout;
        // At the end its arrow goes: nothing is left to scroll to.
        if (!(direction > 0 ? layout.downArrowFrame() : layout.upArrowFrame())) leaveArrow();
    });
    arrowHover_ = ArrowHover{level, direction, std::move(timer)};
}

void MenuTracker::leaveArrow() {
    if (!arrowHover_) return;
    if (arrowHover_->timer) arrowHover_->timer->invalidate();
    arrowHover_.reset();
}

std::string describeMenuForTrace(const Menu& menu) {
    std::string line = "menu opened " + quotedForTrace(menu.title()) + ":";
    bool first = true;
    for (const auto& item : menu.items()) {
        if (item->isHidden()) continue;
        line += first ? " " : " | ";
        first = false;
        if (item->isSeparatorItem()) {
            line += "—";
            continue;
        }
        if (item->state() == MenuItemState::on) line += "✓ ";
        if (item->state() == MenuItemState::mixed) line += "- ";
        line += item->view() && item->displayedTitle().empty() ? "[view]" : item->displayedTitle();
        if (auto key = MenuLayout::keyEquivalentText(*item); !key.empty()) line += " " + key;
        if (item->hasSubmenu()) line += " ▸";
        if (!item->canBeChosen()) line += " (disabled)";
    }
    return line;
}

}  // namespace tallowmere::platform
