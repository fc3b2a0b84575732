#include "platform/ui/menu_layout.h"

#include <algorithm>
#include <cctype>

#include "platform/gfx/text_measurer.h"
#include "platform/ui/menu.h"
#include "platform/ui/view.h"

namespace tallowmere::platform {

std::string MenuLayout::keyEquivalentText(const MenuItem& item) {
    if (item.keyEquivalent().empty()) return {};
    const auto mask = item.keyEquivalentModifierMask();
    std::string text;
    if (mask.contains(ModifierFlags::control)) text += "⌃";
    if (mask.contains(ModifierFlags::option)) text += "⌥";
    if (mask.contains(ModifierFlags::shift)) text += "⇧";
    if (mask.contains(ModifierFlags::command)) text += "⌘";
    std::string key = item.keyEquivalent();
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text + key;
}

namespace {

double heightOfRow(const MenuItem& item) {
    if (item.isSeparatorItem()) return MenuLayout::separatorHeight;
    if (auto view = item.view()) return view->frame().height();
    return MenuLayout::rowHeight;
}

}  // namespace

MenuLayout MenuLayout::measure(const Menu& menu) {
    MenuLayout layout;
    if (menu.font) layout.font = *menu.font;
    const auto& measurer = TextMeasurer::shared();

    double width = menu.minimumWidth;
    double height = 2 * verticalPadding;
    for (const auto& item : menu.items()) {
        if (item->isHidden()) continue;
        if (item->image()) layout.showsImages = true;
    }
    for (const auto& item : menu.items()) {
        if (item->isHidden()) continue;
        height += heightOfRow(*item);
        if (item->isSeparatorItem()) continue;
        double rowWidth;
        if (auto view = item->view()) {
            rowWidth = view->frame().width();
        } else {
            const double titleWidth = item->attributedTitle() && !item->attributedTitle()->empty()
                                          ? measurer.measure(*item->attributedTitle()).width
                                          : measurer.measure(item->title(), layout.font).width;
            rowWidth = stateColumnWidth + (layout.showsImages ? imageWidth + imageSpacing : 0) + titleWidth +
                       trailingPadding;
            const auto key = keyEquivalentText(*item);
            if (!key.empty()) rowWidth += keyEquivalentGap + measurer.measure(key, layout.font).width;
        }
        width = std::max(width, rowWidth);
    }
    layout.frame = {0, 0, width, height};
    layout.contentHeight = height;
    return layout;
}

double MenuLayout::keptInside(double x, ScreenRect bounds) const {
    if (bounds.isEmpty()) return x;
    // Pushed left from the right edge, but never past the left one.
    if (x + frame.width() > bounds.maxX()) x = bounds.maxX() - frame.width();
    return std::max(x, bounds.minX());
}

void MenuLayout::layRows(const Menu& menu, double x, double top) {
    double rowTop = top - verticalPadding;
    for (const auto& item : menu.items()) {
        if (item->isHidden()) continue;
        const double h = heightOfRow(*item);
        rows.push_back({item, ScreenRect{x, rowTop - h, frame.width(), h}});
        rowTop -= h;
    }
}

void MenuLayout::place(const Menu& menu, ScreenPoint topLeft, ScreenRect bounds) {
    const double width = frame.width(), height = contentHeight;
    // Kept on its screen: pushed up from the bottom; what still does not
    // fit is scrolled to.
    const double x = keptInside(topLeft.x, bounds);
    double top = topLeft.y, shownHeight = height;
    if (!bounds.isEmpty()) {
        if (top - height < bounds.minY()) top = bounds.minY() + height;
        if (top > bounds.maxY()) top = bounds.maxY();
        shownHeight = std::min(height, top - bounds.minY());
    }
    frame = {x, top - shownHeight, width, shownHeight};
    layRows(menu, x, top);
}

MenuLayout MenuLayout::make(const Menu& menu, ScreenPoint topLeft, ScreenRect bounds) {
    auto layout = measure(menu);
    layout.place(menu, topLeft, bounds);
    return layout;
}

MenuLayout MenuLayout::makePositioning(const Menu& menu, const MenuItem& item, ScreenPoint rowTopLeft,
                                        ScreenRect bounds) {
    auto layout = measure(menu);
    if (!menu.indexOf(item) || item.isHidden()) {
        layout.place(menu, rowTopLeft, bounds);  // not a shown row of this menu
        return layout;
    }
    double above = verticalPadding;
    for (const auto& each : menu.items()) {
        if (each.get() == &item) break;
        if (!each->isHidden()) above += heightOfRow(*each);
    }
    // The rows stay where they were asked to be; what lies beyond the
    // bounds is cut off, and the menu scrolled as far as it was cut at the top.
    const double x = layout.keptInside(rowTopLeft.x, bounds);
    const double top = rowTopLeft.y + above, bottom = top - layout.contentHeight;
    const double shownTop = bounds.isEmpty() ? top : std::min(top, bounds.maxY());
    const double shownBottom = bounds.isEmpty() ? bottom : std::max(bottom, bounds.minY());
    layout.frame = {x, shownBottom, layout.frame.width(), std::max(0.0, shownTop - shownBottom)};
    layout.layRows(menu, x, top);
    layout.scrollOffset = top - shownTop;
    if (const Row* row = layout.rowOf(item); row && layout.isShown(*row)) return layout;
    // Too near an edge for the row to show there: placed as any menu is
    // and scrolled to the row.
    auto placed = measure(menu);
    placed.place(menu, {x, top}, bounds);
    placed.scrollToShow(item);
    return placed;
}

MenuLayout MenuLayout::makeBeside(const Menu& menu, ScreenRect parentRow, ScreenRect bounds, Side preferred) {
    auto layout = measure(menu);
    const double width = layout.frame.width();
    const auto fits = [&](Side side) {
        return bounds.isEmpty() || (side == Side::right ? parentRow.maxX() + width <= bounds.maxX()
                                                        : parentRow.minX() - width >= bounds.minX());
    };
    // Never over the row that opened it while either side has the room:
    // the pointer rests on that row, and what opens under it would take the
    // click meant for the row.
    const Side other = preferred == Side::right ? Side::left : Side::right;
    if (fits(preferred)) {
        layout.side = preferred;
    } else if (fits(other)) {
        layout.side = other;
    } else {
        const bool leftHasMoreRoom = parentRow.minX() - bounds.minX() > bounds.maxX() - parentRow.maxX();
        layout.side = leftHasMoreRoom ? Side::left : Side::right;
    }
    const double x = layout.side == Side::right ? parentRow.maxX() : parentRow.minX() - width;
    // Its first row level with the row that opened it.
    layout.place(menu, {x, parentRow.maxY() + verticalPadding}, bounds);
    return layout;
}

double MenuLayout::maximumScrollOffset() const { return std::max(0.0, contentHeight - frame.height()); }

std::optional<ScreenRect> MenuLayout::upArrowFrame() const {
    if (scrollOffset <= 0) return std::nullopt;
    return ScreenRect{frame.minX(), frame.maxY() - scrollArrowHeight, frame.width(), scrollArrowHeight};
}

std::optional<ScreenRect> MenuLayout::downArrowFrame() const {
    if (scrollOffset >= maximumScrollOffset()) return std::nullopt;
    return ScreenRect{frame.minX(), frame.minY(), frame.width(), scrollArrowHeight};
}

ScreenRect MenuLayout::rowArea() const {
    const double top = upArrowFrame() ? frame.maxY() - scrollArrowHeight : frame.maxY();
    const double bottom = downArrowFrame() ? frame.minY() + scrollArrowHeight : frame.minY();
    return {frame.minX(), bottom, frame.width(), std::max(0.0, top - bottom)};
}

double MenuLayout::scrollBy(double points) {
    const double target = std::clamp(scrollOffset + points, 0.0, maximumScrollOffset());
    const double moved = target - scrollOffset;
    if (moved == 0) return 0;
    scrollOffset = target;
    for (auto& row : rows) row.frame = row.frame.offsetBy(0, moved);
    return moved;
}

void MenuLayout::scrollToShow(const MenuItem& item) {
    const Row* row = rowOf(item);
    if (!row) return;
    // Measured against the arrow that will show at that end once scrolled:
    // where the scroll reaches an end, its arrow goes and the row shows all
    // the more.
    const ScreenRect area = rowArea();
    if (row->frame.maxY() > area.maxY()) {
        scrollBy(-(row->frame.maxY() - (frame.maxY() - scrollArrowHeight)));
    } else if (row->frame.minY() < area.minY()) {
        scrollBy((frame.minY() + scrollArrowHeight) - row->frame.minY());
    }
}

const MenuLayout::Row* MenuLayout::rowAt(ScreenPoint point) const {
    if (!rowArea().contains(point)) return nullptr;
    for (const auto& row : rows) {
        if (row.frame.contains(point)) return &row;
    }
    return nullptr;
}

const MenuLayout::Row* MenuLayout::rowOf(const MenuItem& item) const {
    for (const auto& row : rows) {
        if (row.item.get() == &item) return &row;
    }
    return nullptr;
}

bool MenuLayout::isShown(const Row& row) const { return rowArea().contains(row.frame); }

}  // namespace tallowmere::platform
