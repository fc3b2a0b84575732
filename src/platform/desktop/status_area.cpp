/*
 * Keeps every application's status items in one right-to-left vector and lays them out leftward
 * from the system items' edge in whichever screen's menu bar now holds them. It also turns mouse
 * events into Command-drag reorders or counted clicks. Frames are not stored: frames() recomputes
 * them from the order and widths on each query, and frameOf, itemAt and the drop logic in handle
 * all use it. Identifiers come from a counter that only grows, so a removed item's identifier is
 * not handed out again. Changes to the order, to other applications' items or to the chosen bar
 * post through changed(); adding or resizing the program's own items posts nothing.
 */
#include "platform/desktop/status_area.h"

#include <algorithm>

#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/runtime/notification_center.h"

namespace tallowmere::platform {

int StatusArea::addOtherItem(OtherStatusItemSpec spec) {
    // Negative widths are clamped to 0, which frames() treats as hidden.
    const double width = std::max(0.0, spec.width);
    items_.push_back({nextIdentifier_, false, std::move(spec), width});
    changed();
    // Post-increment returns the identifier just stored and advances the counter, so the first
    // item added gets 1.
    return nextIdentifier_++;
}

void StatusArea::removeItems(const std::string& bundleIdentifier) {
    // The isOwn test keeps the program's items out of the match; the notification goes out only
    // when something was erased.
    const auto removed = std::erase_if(
        items_, [&](const Item& item) { return !item.isOwn && item.spec.bundleIdentifier == bundleIdentifier; });
    if (removed > 0) changed();
}

// Unlike addOtherItem, this posts no change notification.
int StatusArea::addOwnItem(double width) {
    items_.push_back({nextIdentifier_, true, {}, std::max(0.0, width)});
    return nextIdentifier_++;
}

void StatusArea::setWidth(int identifier, double width) {
    // indexOf returns items_.size() for an unknown identifier, so the bound check makes that case
    // a no-op.
    if (const std::size_t index = indexOf(identifier); index < items_.size()) items_[index].width = std::max(0.0, width);
}

void StatusArea::removeItem(int identifier) {
    if (const std::size_t index = indexOf(identifier); index < items_.size()) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Cleared even when the identifier was not found, so handle stops treating mouse events as a
    // drag of an item that is gone.
    if (dragged_ == identifier) dragged_.reset();
}

const StatusArea::Item* StatusArea::item(int identifier) const {
    const std::size_t index = indexOf(identifier);
    return index < items_.size() ? &items_[index] : nullptr;
}

ScreenRect StatusArea::menuBarFrame() const {
    // A stored display that is no longer present falls back to the primary screen.
    auto holder = display_ != 0 ? screens_.screen(display_) : nullptr;
    if (!holder) holder = screens_.primaryScreen();
    // With no screen at all the bar is empty, and frames() then returns only empty frames.
    if (!holder) return {};
    const auto screen = holder->frame();
    // The bar is the top strip of the screen, with y growing upward: a screen from y 0 to 900
    // gives a bar from 900 minus menuBarHeight up to 900.
    return {screen.minX(), screen.maxY() - ScreenArrangement::menuBarHeight, screen.width(),
            ScreenArrangement::menuBarHeight};
}

void StatusArea::followPress(ScreenPoint point) {
    const auto pressed = screens_.screenContaining(point);
    // A press off every screen, or on the screen that already holds the bar (its frame contains
    // the bar's center), changes and posts nothing.
    if (!pressed || pressed->frame().contains(menuBarFrame().center())) return;
    display_ = pressed->displayID();
    changed();
}

std::vector<ScreenRect> StatusArea::frames() const {
    // One entry per item at the same index; entries left default-empty stand for hidden or no-room
    // items.
    std::vector<ScreenRect> result(items_.size());
    const auto bar = menuBarFrame();
    if (bar.isEmpty()) return result;
    // Example: a bar from x 0 to 1440 starts at 1344, so a first item 24 wide spans 1320 to 1344
    // and a next one 30 wide spans 1290 to 1320.
    double right = bar.maxX() - systemItemsWidth;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const double width = items_[i].width;
        // A zero-width item takes no space and keeps its empty frame.
        if (width <= 0) continue;
        const ScreenRect frame{right - width, bar.minY(), width, bar.height()};
        // Since right only falls, once one item is dropped below every later item is dropped too;
        // an item only partly past the left end is kept.
        right -= width;
        // Wholly past the left end: the menu bar has no room left for it.
        if (frame.maxX() > bar.minX()) result[i] = frame;
    }
    return result;
}

ScreenRect StatusArea::frameOf(int identifier) const {
    const std::size_t index = indexOf(identifier);
    // Builds every frame to read a single one.
    return index < items_.size() ? frames()[index] : ScreenRect{};
}

std::optional<int> StatusArea::itemAt(ScreenPoint point) const {
    const auto all = frames();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!all[i].isEmpty() && all[i].contains(point)) return items_[i].identifier;
    }
    return std::nullopt;
}

void StatusArea::move(int identifier, std::size_t index) {
    const std::size_t from = indexOf(identifier);
    if (from >= items_.size()) return;
    // The item is taken out before the index is clamped, so `index` counts positions among the
    // other items. With four items, moving the first to 10 clamps to 3 and puts it at the left
    // end.
    Item moving = std::move(items_[from]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(moving));
    // Reinserting at the old index posts nothing.
    if (index != from) changed();
}

bool StatusArea::handle(const Event& event) {
    if (dragged_) {
        if (event.type == EventType::leftMouseUp) {
            const int identifier = *dragged_;
            dragged_.reset();
            // The item goes right of the first shown item whose middle lies
            // left of where it was let go.
            const auto all = frames();
            // Example: other items A, B, C from the right with middles at 1330, 1300 and 1270,
            // released at x 1290. A and B lie right of the release, so index ends at 2 and the
            // item lands just left of B.
            std::size_t index = 0, position = 0;
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (items_[i].identifier == identifier) continue;
                ++position;
                if (!all[i].isEmpty() && all[i].midX() > event.location.x) index = position;
            }
            move(identifier, index);
        }
        // Only mouse events are swallowed during a drag; a mouse-up other than the left one leaves
        // the drag going.
        return isMouseEvent(event.type);
    }
    // The first mouse-up of any kind after a counted press is taken as its release.
    if (pressTaken_ && isMouseUp(event.type)) {
        pressTaken_ = false;
        return true;
    }
    if (!isMouseDown(event.type)) return false;
    const auto hit = itemAt(event.location);
    // Presses on empty bar space or on hidden items pass through.
    if (!hit) return false;
    // Command with a left press starts a drag on any item, the program's own included, and counts
    // no click.
    if (event.type == EventType::leftMouseDown && event.modifierFlags.contains(ModifierFlags::command)) {
        dragged_ = hit;
        return true;
    }
    const Item* pressed = item(*hit);
    if (pressed->isOwn) return false;  // the program's window takes it
    ++clicks_[*hit];
    pressTaken_ = true;
    return true;
}

int StatusArea::clickCount(int identifier) const {
    const auto found = clicks_.find(identifier);
    // Unknown or never-clicked identifiers read 0; removing an item does not erase its count.
    return found == clicks_.end() ? 0 : found->second;
}

std::size_t StatusArea::indexOf(int identifier) const {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.identifier == identifier; });
    // Not found yields items_.size(), the sentinel every caller checks against.
    return static_cast<std::size_t>(found - items_.begin());
}

// Posts with this StatusArea as the notification's object.
void StatusArea::changed() { notifications_.post(didChangeNotification, this); }

}  // namespace tallowmere::platform
