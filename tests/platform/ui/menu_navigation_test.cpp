// A person reaching every row of an open menu: scrolling a menu taller than
// its screen (arrows, wheel, trackpad) and the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// opened remembers the menu last popped up, and the helpers below read MenuTracker's layout and
// highlight for it; chosen collects the titles of chosen rows in order.
class MenuNavigationTest : public testing::DesktopTest {
protected:
    // "Row 1" to "Row `count`", each recording its choice; a separator
    // after every tenth row.
    std::shared_ptr<Menu> tallMenu(int count) {
        auto menu = Menu::make("Tall");
        for (int i = 1; i <= count; ++i) {
            menu->addItem("Row " + std::to_string(i), [this](MenuItem& sender) { chosen.push_back(sender.title()); });
            // The i < count test keeps a separator off the end, so tallMenu(60) has 5 separators
            // and tallMenu(30) has 2.
            if (i % 10 == 0 && i < count) menu->addSeparator();
        }
        return menu;
    }
    // Opened under the menu bar of the fixture's 1440 × 900 screen, as the
    // status menu is.
    void open(const std::shared_ptr<Menu>& menu) {
        opened = menu;
        // The fixture's screen is 900 tall and y 876 is its menu bar's lower edge, so the menu
        // hangs down from there.
        menu->popUp(nullptr, ScreenPoint{400, 876});
    }
    // layoutOf's result is dereferenced unchecked, so these helpers are for a menu that is open.
    const MenuLayout& layout(const Menu& menu) const { return *MenuTracker::shared().layoutOf(menu); }
    const MenuLayout& layout() const { return layout(*opened); }
    std::string highlighted(const Menu& menu) const {
        auto item = MenuTracker::shared().highlightedItem(menu);
        return item ? item->title() : "(none)";
    }
    std::string highlighted() const { return highlighted(*opened); }
    bool shows(const std::string& title) const {
        // itemWithTitle must find the title; a missing row counts as not shown.
        const auto* row = layout().rowOf(*opened->itemWithTitle(title));
        return row && layout().isShown(*row);
    }
    void press(std::uint16_t key) { keyboard.press(key); }

    std::shared_ptr<Menu> opened;
    std::vector<std::string> chosen;
};

TEST_F(MenuNavigationTest, ATallMenuTakesTheRoomUnderTheMenuBarAndShowsAnArrowWhereRowsAreHidden) {
    open(tallMenu(60));  // 60 rows and 5 separators: 1385 points
    // A frame from y 0 to 876 uses all the room below the menu bar; the content does not fit, so
    // scrolling takes over.
    EXPECT_EQ(layout().frame, (ScreenRect{400, 0, layout().frame.width(), 876}));
    EXPECT_FALSE(layout().upArrowFrame());
    ASSERT_TRUE(layout().downArrowFrame());
    EXPECT_TRUE(shows("Row 1"));
    EXPECT_FALSE(shows("Row 60"));
    // No row is reported under the arrow, so a click there cannot reach a row.
    EXPECT_EQ(layout().rowAt(layout().downArrowFrame()->center()), nullptr) << "the arrow covers the rows under it";
    mouse.click(layout().downArrowFrame()->center());
    EXPECT_TRUE(menus.isOpen()) << "a click on an arrow chooses nothing";
    EXPECT_TRUE(chosen.empty());
    menus.dismiss();

    // A menu that fits is only moved up to fit, without arrows.
    open(tallMenu(30));
    // 30 rows fit below the menu bar, so the menu is only moved and keeps its full content height.
    EXPECT_GE(layout().frame.minY(), 0);
    EXPECT_EQ(layout().frame.height(), layout().contentHeight);
    EXPECT_FALSE(layout().upArrowFrame() || layout().downArrowFrame());
}

TEST_F(MenuNavigationTest, RestingOnTheDownArrowScrollsToTheLastRowWhichAClickChooses) {
    open(tallMenu(60));
    // From the comment above, 1385 − 876 = 509 points is how far the content can scroll.
    const double overflow = layout().contentHeight - layout().frame.height();
    mouse.moveTo(layout().downArrowFrame()->center());
    // One interval on the arrow makes one step of scrolling.
    advance(MenuTracker::arrowScrollInterval);
    EXPECT_EQ(layout().scrollOffset, MenuTracker::arrowScrollStep);
    ASSERT_TRUE(layout().upArrowFrame()) << "rows are now hidden above too";

    // Off the arrow the rows stay where they are.
    mouse.moveTo(layout().frame.center());
    // Away from the arrow, time passing scrolls nothing.
    advance(1);
    EXPECT_EQ(layout().scrollOffset, MenuTracker::arrowScrollStep);

    mouse.moveTo(layout().downArrowFrame()->center());
    // overflow / step steps of one interval each reach the end; the extra 0.1 lets the last tick
    // fire.
    advance(overflow / MenuTracker::arrowScrollStep * MenuTracker::arrowScrollInterval + 0.1);
    EXPECT_EQ(layout().scrollOffset, overflow);
    EXPECT_FALSE(layout().downArrowFrame()) << "nothing is left below";
    EXPECT_TRUE(shows("Row 60"));
    // No scroll timer is left queued once the end is reached.
    EXPECT_EQ(context().mainQueue().pendingCount(), 0u) << "the scrolling stopped at the end";

    menus.choose("Row 60");
    EXPECT_EQ(chosen, std::vector<std::string>{"Row 60"});

    // The up arrow brings the first row back.
    open(tallMenu(60));
    mouse.moveTo(layout().downArrowFrame()->center());
    // 10 on the test clock is more than the whole scroll takes, so each arrow scrolls to its end.
    advance(10);
    mouse.moveTo(layout().upArrowFrame()->center());
    advance(10);
    EXPECT_EQ(layout().scrollOffset, 0);
    EXPECT_TRUE(shows("Row 1"));
}

TEST_F(MenuNavigationTest, TheWheelAndTheTrackpadScrollTheMenuUnderThePointer) {
    open(tallMenu(60));
    mouse.moveTo(layout().frame.center());
    trackpad.wheel(-2);  // two notches towards the person: the rows move up
    // One wheel notch scrolls one row height.
    EXPECT_EQ(layout().scrollOffset, 2 * MenuLayout::rowHeight);
    trackpad.wheel(1);
    EXPECT_EQ(layout().scrollOffset, MenuLayout::rowHeight);
    trackpad.scroll(0, 30, EventPhase::changed);  // fingers up, natural scrolling: the content follows
    EXPECT_EQ(layout().scrollOffset, MenuLayout::rowHeight + 30);
    // A huge wheel amount is clamped at the overflow.
    trackpad.wheel(-1000);
    EXPECT_EQ(layout().scrollOffset, layout().contentHeight - layout().frame.height()) << "no further than the end";
    // The rows moved under a still pointer, so the highlight follows to whatever row is now there.
    EXPECT_EQ(highlighted(), layout().rowAt(mouse.location())->item->title()) << "the row now under the pointer";

    // Outside the menu the wheel scrolls nothing, the menu neither.
    mouse.moveTo({1000, 400});
    const double before = layout().scrollOffset;
    trackpad.wheel(5);
    // The wheel outside the menu neither scrolls it nor closes it.
    EXPECT_EQ(layout().scrollOffset, before);
    EXPECT_TRUE(menus.isOpen());
}

TEST_F(MenuNavigationTest, UpAndDownSkipSeparatorsAndDisabledRowsAndReturnChooses) {
    auto menu = Menu::make("Edit");
    // "-" stands for a separator in this list.
    for (const char* title : {"Undo", "-", "Cut", "Copy (disabled)", "Paste", "Header"}) {
        const std::string text = title;
        if (text == "-") {
            menu->addSeparator();
            continue;
        }
        auto item = menu->addItem(text, [this](MenuItem& sender) { chosen.push_back(sender.title()); });
        if (text == "Copy (disabled)") item->setEnabled(false);
        // With no action the row cannot be chosen, so the keys below skip it just as they skip the
        // disabled Copy.
        if (text == "Header") item->action = nullptr;  // no action: shown disabled
    }
    open(menu);
    struct Case {
        std::uint16_t key;
        const char* highlighted;
    } cases[] = {
        {KeyCode::downArrow, "Undo"},  {KeyCode::downArrow, "Cut"},  {KeyCode::downArrow, "Paste"},
        {KeyCode::downArrow, "Paste"},  // the last that can be chosen stays
        {KeyCode::upArrow, "Cut"},     {KeyCode::upArrow, "Undo"},   {KeyCode::upArrow, "Undo"},
    };
    // Cases run in order on one open menu, each key moving on from the highlight the case before
    // it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key == KeyCode::downArrow ? "Down" : "Up") + " to " + c.highlighted);
        press(c.key);
        EXPECT_EQ(highlighted(), c.highlighted);
    }
    // From Undo, Down skips the separator to Cut, which Return then chooses.
    press(KeyCode::downArrow);
    press(KeyCode::returnKey);
    EXPECT_EQ(chosen, std::vector<std::string>{"Cut"});
    EXPECT_FALSE(menus.isOpen());

    // Reopened, the menu starts with nothing highlighted.
    open(menu);
    press(KeyCode::upArrow);
    EXPECT_EQ(highlighted(), "Paste") << "with nothing highlighted Up starts from the end";
    press(KeyCode::returnKey);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Cut", "Paste"}));
}

TEST_F(MenuNavigationTest, KeysScrollTheHighlightedRowIntoView) {
    open(tallMenu(60));
    // With nothing highlighted, Up goes to the last row and scrolls it into view.
    press(KeyCode::upArrow);
    EXPECT_EQ(highlighted(), "Row 60");
    EXPECT_FALSE(layout().downArrowFrame()) << "scrolled to the end";
    for (int i = 59; i >= 1; --i) {
        press(KeyCode::upArrow);
        ASSERT_EQ(highlighted(), "Row " + std::to_string(i));
        // ASSERTs stop at the first row that goes wrong rather than reporting all 59.
        ASSERT_TRUE(shows(highlighted())) << highlighted() << " is under an arrow or off the screen";
    }
    EXPECT_EQ(layout().scrollOffset, 0);
    // After Row 1, "r" jumps to the next row starting with r, which is Row 2.
    keyboard.type("r");
    EXPECT_EQ(highlighted(), "Row 2");
}

TEST_F(MenuNavigationTest, TypingALetterJumpsToTheNextRowThatStartsWithIt) {
    auto menu = Menu::make();
    for (const char* title : {"Apple", "banana", "Blueberry", "Cherry", "Bilberry"}) {
        menu->addItem(title, [](MenuItem&) {});
    }
    // Disabled, Blueberry is skipped by typing.
    menu->itemWithTitle("Blueberry")->setEnabled(false);
    open(menu);
    struct Case {
        char letter;
        const char* highlighted;
    } cases[] = {{'b', "banana"}, {'B', "Bilberry"}, {'b', "banana"}, {'c', "Cherry"}, {'z', "Cherry"}};
    // Letters match regardless of case and cycle on from the highlight: b gives banana, B goes
    // past the disabled Blueberry to Bilberry, b wraps to banana, and z finds nothing and leaves
    // Cherry.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        keyboard.type(std::string(1, c.letter));
        EXPECT_EQ(highlighted(), c.highlighted);
    }
}

TEST_F(MenuNavigationTest, RightAndLeftOpenAndCloseASubmenuWhoseRowsTheKeysThenMove) {
    auto menu = Menu::make("Main");
    menu->addItem("Open", [](MenuItem&) {});
    auto sizes = tallMenu(60);
    // An item added with no action still takes a submenu.
    menu->addItem("Sizes")->setSubmenu(sizes);
    open(menu);
    press(KeyCode::downArrow);
    // Two Downs highlight Open, then Sizes.
    press(KeyCode::downArrow);
    ASSERT_EQ(highlighted(), "Sizes");
    press(KeyCode::rightArrow);
    ASSERT_TRUE(sizes->isOpen());
    EXPECT_EQ(highlighted(*sizes), "Row 1");
    EXPECT_TRUE(layout(*sizes).downArrowFrame()) << "a submenu taller than the screen scrolls too";
    // Up on a submenu's first row stays there instead of wrapping.
    press(KeyCode::upArrow);
    EXPECT_EQ(highlighted(*sizes), "Row 1");
    press(KeyCode::leftArrow);
    EXPECT_FALSE(sizes->isOpen());
    EXPECT_EQ(highlighted(), "Sizes") << "the submenu's row stays highlighted";
    press(KeyCode::returnKey);  // Return on a row with a submenu opens it
    ASSERT_TRUE(sizes->isOpen());
    // 59 Downs go from Row 1 to Row 60, scrolling the submenu so each highlighted row stays shown.
    for (int i = 0; i < 59; ++i) press(KeyCode::downArrow);
    EXPECT_EQ(highlighted(*sizes), "Row 60");
    EXPECT_TRUE(layout(*sizes).isShown(*layout(*sizes).rowOf(*sizes->itemWithTitle("Row 60"))));
    press(KeyCode::returnKey);
    EXPECT_EQ(chosen, std::vector<std::string>{"Row 60"});
    EXPECT_FALSE(menus.isOpen());
}

TEST_F(MenuNavigationTest, ThePointerHighlightsTheRowUnderItAndKeysGoOnFromThere) {
    open(tallMenu(20));
    // The pointer is moved onto Row 5's own frame, taken from the layout.
    mouse.moveTo(layout().rowOf(*opened->itemWithTitle("Row 5"))->frame.center());
    EXPECT_EQ(highlighted(), "Row 5");
    press(KeyCode::downArrow);
    EXPECT_EQ(highlighted(), "Row 6");
    mouse.moveTo({1000, 400});
    // After Down moved it to Row 6, the highlight still goes when the pointer leaves the menu.
    EXPECT_EQ(highlighted(), "(none)") << "the highlight leaves with the pointer";
}

}  // namespace
}  // namespace tallowmere::platform
