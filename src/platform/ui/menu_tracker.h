#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/event.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/menu_layout.h"

namespace tallowmere::platform {

class Menu;
class MenuItem;
class Timer;
class View;

// The menu tree that is open on screen, if any: the menu that popped up and
// the submenus opened from it, each with its layout and highlighted row.
// Clicks, keys and the wheel go here first while a menu is open, as the
// platform tracks a menu modally: a click on an item chooses it, a click
// elsewhere closes the menus and is used up; a row that shows a view of
// its own (a slider, say) passes the press, its drags and its release to
// that view and stays open; the arrow keys move the highlight and open and
// close submenus, Return chooses, a letter jumps to the next row starting
// with it, a shortcut shown in the menus chooses its item, Escape closes.
// A submenu opens beside its row, never over it. A menu taller than its
// screen scrolls with the wheel and while the pointer rests on one of its
// arrows. One per AppContext.
class MenuTracker {
public:
    // While the pointer rests on a scroll arrow, the rows move this far at
    // every interval.
    static constexpr double arrowScrollInterval = 0.05;
    static constexpr double arrowScrollStep = 11;
    // A press held this long on the row that came up under it chooses that
    // row as it is released.
    static constexpr double pressHoldInterval = 0.5;

    static MenuTracker& shared();

    MenuTracker() = default;
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    bool isTracking() const { return !open_.empty(); }
    // The menu that popped up, then each open submenu, outermost first.
    std::vector<std::shared_ptr<Menu>> openMenus() const;
    std::shared_ptr<Menu> rootMenu() const;
    const MenuLayout* layoutOf(const Menu& menu) const;
    bool isOpen(const Menu& menu) const;
    // The row of `menu` drawn highlighted, if any.
    std::shared_ptr<MenuItem> highlightedItem(const Menu& menu) const;

    // Opens `menu` at `topLeft` on the screen holding that point, closing any
    // menu open before. Updates it through its delegate first. With a
    // `positioning` item, that item's row is put at `topLeft` instead and
    // shows highlighted.
    void open(const std::shared_ptr<Menu>& menu, ScreenPoint topLeft,
              const std::shared_ptr<MenuItem>& positioning = nullptr);
    // Opens the submenu of `item` (an item of an open menu) beside its row,
    // closing deeper submenus of other rows; as hovering over the row does.
    bool openSubmenu(const MenuItem& item);
    // Closes every open menu, innermost first, each telling its delegate.
    void close();
    // Closes the menus, then runs the item's action. False (and nothing
    // done) when the item cannot be chosen.
    bool choose(const std::shared_ptr<MenuItem>& item);

    // A mouse, wheel or key event while tracking; true when the menus used it.
    bool handleEvent(const Event& event);

    // Called after a menu opened, with the menu (tests and the viewer).
    std::function<void(const Menu& menu)> onOpen;

private:
    struct OpenMenu {
        std::shared_ptr<Menu> menu;
        MenuLayout layout;
        std::shared_ptr<MenuItem> highlighted;
    };
    // A row that came up under the pointer as its menu opened (at a press,
    // or while the pointer rested on the row that opens a submenu): the
    // person did not aim at it. The release of a press on it leaves the
    // menus open unless the pointer went to another row first or the press
    // was held a while: a click opens a menu and the next click chooses, a
    // drag or a held press chooses where it ends. So neither the press nor
    // the pause that opens a menu (or submenu) chooses the row that appears
    // under the pointer, whoever opened the menu.
    struct UnaimedRow {
        const MenuItem* row = nullptr;
        std::optional<double> pressedAt;  // uptime of the press on it, while held
        bool leftTheRow = false;
        // Whether releasing the press at `release` on `item` leaves it unchosen.
        bool keepsRowFrom(const MenuItem& item, const Event& release) const {
            return !leftTheRow && &item == row && pressedAt && release.timestamp - *pressedAt < pressHoldInterval;
        }
    };
    // The pointer resting on a scroll arrow of the menu at `level`.
    struct ArrowHover {
        std::size_t level = 0;
        double direction = 0;  // +1 towards the last row, -1 towards the first
        std::shared_ptr<Timer> timer;
    };

    // Opens `menu` as the innermost level, laid out by `place` once its
    // delegate has updated it, with `highlighted` highlighted if it is a row
    // that can be chosen.
    void openLevel(const std::shared_ptr<Menu>& menu, const std::function<MenuLayout(const Menu&)>& place,
                   const std::shared_ptr<MenuItem>& highlighted = nullptr);
    // Notes the row of the innermost menu that came up under the pointer.
    void rememberUnaimedRow();
    void closeFrom(std::size_t level);
    // The innermost open menu whose frame holds `point`.
    std::optional<std::size_t> levelAt(ScreenPoint point) const;

    void pointerMoved(const Event& event);
    void scrollWheel(const Event& event);
    // Scrolls the menu at `level`; its submenus close, as their rows moved.
    void scroll(std::size_t level, double points);
    void restOnArrow(std::size_t level, double direction);
    void leaveArrow();
    // Highlights the row under `point` in the menu at `level`, if it can be
    // chosen; nothing is highlighted deeper.
    void highlightRowAt(std::size_t level, ScreenPoint point);

    void keyDown(const Event& event);
    // The menu the keys act on: the innermost one with a highlighted row,
    // else the innermost one.
    std::size_t keyLevel() const;
    // Highlights `item` at `level`, scrolled into view, and closes the
    // submenus of other rows.
    void highlight(std::size_t level, const std::shared_ptr<MenuItem>& item);
    // The next row after the highlight (`step` +1) or before it (-1) that can
    // be chosen; from the start (or the end) when nothing is highlighted.
    std::shared_ptr<MenuItem> neighbourOfHighlight(std::size_t level, int step) const;
    // The next row after the highlight, going round, whose title starts with
    // `typed`.
    std::shared_ptr<MenuItem> rowStartingWith(std::size_t level, const std::string& typed) const;
    // Opens the highlighted row's submenu with its first row highlighted.
    void enterSubmenu(std::size_t level);
    // Gives a press on a row's own view, and the drags and release after
    // it, to the view under the pointer; false when the row has no view
    // that takes it.
    bool forwardToRowView(const MenuLayout::Row& row, const Event& event);

    // The view of a row that took the press in progress.
    std::weak_ptr<View> pressedRowView_;
    ScreenPoint pressedRowOrigin_;
    std::vector<OpenMenu> open_;
    std::optional<UnaimedRow> unaimedRow_;
    std::optional<ArrowHover> arrowHover_;
    std::uint64_t generation_ = 0;
};

// The trace line for a menu that opened: its title and items in order.
std::string describeMenuForTrace(const Menu& menu);

}  // namespace tallowmere::platform
