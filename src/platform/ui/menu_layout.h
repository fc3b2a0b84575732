#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

class Menu;
class MenuItem;

// Where an open menu and each of its rows sit on screen. Hidden items take
// no room; separators are thin rows; a custom view row is as high as the view.
//
// A menu taller than the room it has shows as much as fits and scrolls: a
// strip with an arrow covers each end beyond which rows are hidden, and rows
// scrolled out of sight lie outside `frame`.
struct MenuLayout {
    static constexpr double rowHeight = 22;
    static constexpr double separatorHeight = 11;
    static constexpr double verticalPadding = 5;
    static constexpr double stateColumnWidth = 22;  // the check mark
    static constexpr double imageWidth = 16;
    static constexpr double imageSpacing = 6;
    static constexpr double keyEquivalentGap = 24;
    static constexpr double trailingPadding = 20;  // room for the submenu arrow
    static constexpr double scrollArrowHeight = 18;

    // The side of the row that opened it a submenu lies on.
    enum class Side { right, left };

    struct Row {
        std::shared_ptr<MenuItem> item;
        ScreenRect frame;  // at the present scroll position
    };

    ScreenRect frame;
    std::vector<Row> rows;
    bool showsImages = false;
    Font font = Font::menuFont();
    // Every row and the padding; more than the frame's height when it scrolls.
    double contentHeight = 0;
    // How far the rows are moved up from where the first one is at the top.
    double scrollOffset = 0;
    // Where a submenu went; its own submenus go the same way where they can.
    Side side = Side::right;

    // Lays `menu` out with its top-left corner at `topLeft`, moved as needed
    // to stay inside `bounds` (the room menus have on its screen); a menu
    // taller than `bounds` takes all of its height and scrolls.
    static MenuLayout make(const Menu& menu, ScreenPoint topLeft, ScreenRect bounds);
    // Lays `menu` out with the row of `item` (one of its items) at
    // `rowTopLeft`, as a pop-up button opens its menu with the chosen row
    // over the button: moved sideways to stay inside `bounds`, and cut
    // where it reaches beyond them, scrolled so the row stays in place.
    // Where that would leave the row hidden (too near an edge), it is laid
    // out as `make` does, scrolled to show the row.
    static MenuLayout makePositioning(const Menu& menu, const MenuItem& item, ScreenPoint rowTopLeft,
                                      ScreenRect bounds);
    // Lays out the submenu `menu` beside `parentRow`, the row that opens it
    // (on screen), with its first row level with it: on the `preferred` side
    // of the row where it fits, else on the other, else on the side with
    // more room; then kept inside `bounds` as `make` does.
    static MenuLayout makeBeside(const Menu& menu, ScreenRect parentRow, ScreenRect bounds,
                                 Side preferred = Side::right);

    double maximumScrollOffset() const;
    // The strips at the ends beyond which rows are hidden, if any.
    std::optional<ScreenRect> upArrowFrame() const;
    std::optional<ScreenRect> downArrowFrame() const;
    // The part of the frame where rows can be seen and pointed at.
    ScreenRect rowArea() const;

    // Moves the rows by up to `points`, positive to bring later rows into
    // view; answers how far they moved.
    double scrollBy(double points);
    // Scrolls the least that shows the whole row of `item`.
    void scrollToShow(const MenuItem& item);

    // The row under `point`, if any; rows under an arrow strip are not.
    const Row* rowAt(ScreenPoint point) const;
    const Row* rowOf(const MenuItem& item) const;
    // Whether all of the row can be seen.
    bool isShown(const Row& row) const;

    // What a person reads as the item's key equivalent ("⌘S"); empty for none.
    static std::string keyEquivalentText(const MenuItem& item);

private:
    // The size the menu's rows need, before it is placed.
    static MenuLayout measure(const Menu& menu);
    // Puts the measured menu with its top-left corner at `topLeft`, moved
    // and cut to fit `bounds`, and its rows in it.
    void place(const Menu& menu, ScreenPoint topLeft, ScreenRect bounds);
    // The left edge for a menu wanted at `x`, kept inside `bounds`.
    double keptInside(double x, ScreenRect bounds) const;
    // Lays the rows out from `top` down, at `x`.
    void layRows(const Menu& menu, double x, double top);
};

}  // namespace tallowmere::platform
