/*
 * Desktop tests of menus: choosing, rebuilding, disabled rows, dismissal, pop-up buttons, where
 * menus and submenus open, menus opened by a press, shortcuts, tracing and item ownership.
 * RebuildingDelegate refills the status menu each time it is about to open, records every delegate
 * callback in events and every action in chosen, and reads its public settings only during that
 * refill. MenuTest's SetUp gives each test a fresh "Status" menu with a fresh delegate, and open
 * pops it up at (400, 800). Most tests drive the menus through the fixture's mouse, keyboard and
 * menus helpers rather than calling the tracker directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/event_monitors.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_layout.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Rebuilds its menu each time it is about to open, as the status menu does.
class RebuildingDelegate final : public MenuDelegate {
public:
    void menuNeedsUpdate(Menu& menu) override {
        events.push_back("update");
        // Clearing first means each opening builds the items afresh; generation counts refills, so
        // the first opening shows "Generation 1".
        menu.removeAllItems();
        ++generation;
        auto item = menu.addItem("Generation " + std::to_string(generation), [this](MenuItem&) { chosen.push_back("generation"); });
        auto layouts = Menu::make("Layouts");
        // These settings are read only here, so a test must set them before popUp for them to
        // shape the submenu.
        layouts->minimumWidth = submenuWidth;
        // The extra rows have no action and come before Archive and the two layouts.
        for (int extra = 0; extra < extraSubmenuRows; ++extra) layouts->addItem("Older " + std::to_string(extra));
        if (nestedSubmenu) {
            auto archive = Menu::make("Archive");
            archive->addItem("Layout C3", [this](MenuItem&) { chosen.push_back("C3"); });
            layouts->addItem("Archive")->setSubmenu(archive);
        }
        for (const char* id : {"A1", "B2"}) {
            // One action serves both layouts; an item without a string represented object adds
            // nothing to chosen.
            auto layout = layouts->addItem(std::string("Layout ") + id, [this](MenuItem& sender) {
                if (const auto* text = sender.representedObjectAs<std::string>()) chosen.push_back(*text);
            });
            layout->setRepresentedObject(std::string(id));
        }
        menu.addItem("Restore")->setSubmenu(layouts);
        menu.addSeparator();
        // Disabled although it has an action, so a choice that ran it would show up as "disabled"
        // in chosen.
        auto disabled = menu.addItem("No saved layouts", [this](MenuItem&) { chosen.push_back("disabled"); });
        disabled->setEnabled(false);
        menu.addItem("Header without action");
    }
    void menuWillOpen(Menu&) override { events.push_back("willOpen"); }
    void menuDidClose(Menu&) override { events.push_back("didClose"); }

    int generation = 0;
    double submenuWidth = 0;
    int extraSubmenuRows = 0;
    bool nestedSubmenu = false;
    std::vector<std::string> events;
    std::vector<std::string> chosen;
};

class MenuTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        menu = Menu::make("Status");
        delegate = std::make_shared<RebuildingDelegate>();
        menu->setDelegate(delegate);
    }
    void open() { menu->popUp(nullptr, ScreenPoint{400, 800}); }

    std::shared_ptr<Menu> menu;
    std::shared_ptr<RebuildingDelegate> delegate;
};

TEST_F(MenuTest, ChoosingAnItemRunsItsActionWithItsRepresentedObject) {
    open();
    // choose finds "Layout B2" inside the Restore submenu; the string B2 comes from that item's
    // represented object.
    ASSERT_TRUE(menus.choose("Layout B2"));
    EXPECT_EQ(delegate->chosen, (std::vector<std::string>{"B2"}));
    EXPECT_FALSE(menus.isOpen());
}

TEST_F(MenuTest, MenuIsRebuiltBeforeEachOpeningAndClosesBeforeTheActionRuns) {
    open();
    EXPECT_EQ(menus.itemTitles().front(), "Generation 1");
    // The replacement action records whether the menu is still open when the action runs.
    menu->itemWithTitle("Generation 1")->action = [this](MenuItem&) {
        delegate->events.push_back(menu->isOpen() ? "action while open" : "action");
    };
    menus.choose("Generation 1");
    open();
    EXPECT_EQ(menus.itemTitles().front(), "Generation 2");
    // didClose comes before the action, and update comes before willOpen at each opening.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"update", "willOpen", "didClose", "action", "update", "willOpen"}));
}

TEST_F(MenuTest, ItemsThatCannotBeChosenDoNothing) {
    open();
    const auto disabled = menus.find("No saved layouts");
    const auto header = menus.find("Header without action");
    ASSERT_TRUE(disabled && header);
    EXPECT_FALSE(disabled->canBeChosen());
    EXPECT_FALSE(header->canBeChosen()) << "an item without action shows enabled in an auto-enabling menu";
    // Choosing a disabled item through the tracker returns false and leaves the menu open.
    EXPECT_FALSE(MenuTracker::shared().choose(disabled));
    EXPECT_TRUE(menus.isOpen());
    EXPECT_TRUE(delegate->chosen.empty());

    menu->autoenablesItems = false;
    // canBeChosen changes as soon as auto-enabling is off, with the menu still open.
    EXPECT_TRUE(header->canBeChosen());
}

TEST_F(MenuTest, ClickOutsideOrEscapeClosesWithoutChoosing) {
    open();
    // (100, 100) is outside the menu opened at (400, 800).
    menuBar.clickAt({100, 100});
    EXPECT_FALSE(menus.isOpen());
    open();
    menus.dismiss();
    EXPECT_FALSE(menus.isOpen());
    EXPECT_TRUE(delegate->chosen.empty());
    // Each of the two ways of closing calls didClose once.
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "didClose"), 2);
}

TEST_F(MenuTest, AClickOnAPopUpLeavesItsMenuOpenForTheNextClickAndADragChoosesWhereItEnds) {
    auto window = Window::make(ScreenRect{200, 300, 400, 200}, WindowStyleMask::titled);
    window->setContentView(View::make({0, 0, 400, 200}));
    auto popUp = PopUpButton::make();
    popUp->addItems({"System", "Light", "Dark"});
    popUp->setFrame({20, 150, 120, 22});
    std::vector<std::string> chosen;
    popUp->onAction = [&](Control& sender) { chosen.push_back(static_cast<PopUpButton&>(sender).titleOfSelectedItem()); };
    window->contentView()->addSubview(popUp);
    window->makeKeyAndOrderFront();
    const ScreenPoint button = popUp->convertToScreen(popUp->bounds().center());
    // With no layout or no row this returns the zero point, so a click meant for a row lands
    // elsewhere instead of dereferencing null.
    const auto rowCentre = [&](std::size_t index) {
        const auto* layout = MenuTracker::shared().layoutOf(*popUp->menu());
        const auto* row = layout ? layout->rowOf(*popUp->item(index)) : nullptr;
        return row ? row->frame.center() : ScreenPoint{};
    };

    // The menu opens over the button, its checked row under the pointer:
    // the release of that click chooses nothing.
    mouse.click(button);
    ASSERT_TRUE(menus.isOpen());
    // Index 2 is Dark; this second click chooses it.
    mouse.click(rowCentre(2));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Dark"}));

    mouse.moveTo(button);
    mouse.press();
    mouse.moveTo(rowCentre(1), 4);
    // A press on the button, a move onto Light and a release there choose Light.
    mouse.release();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Dark", "Light"}));

    // Back on the row it began on, a drag chooses that row.
    mouse.moveTo(button);
    mouse.press();
    mouse.moveTo(rowCentre(2), 4);
    // Back on the button the checked row, now Light, is under the pointer, so the release chooses
    // Light again.
    mouse.moveTo(button, 4);
    mouse.release();
    EXPECT_FALSE(menus.isOpen());
    EXPECT_EQ(chosen, (std::vector<std::string>{"Dark", "Light", "Light"}));
}

TEST_F(MenuTest, OpenMenuStaysOnItsScreen) {
    // A point near the screen's right edge and bottom, from which the menu has to be kept on the
    // screen.
    menu->popUp(nullptr, ScreenPoint{1430, 20});
    const auto* layout = MenuTracker::shared().layoutOf(*menu);
    ASSERT_NE(layout, nullptr);
    EXPECT_LE(layout->frame.maxX(), 1440);
    EXPECT_GE(layout->frame.minY(), 0);
}

// A screen no taller than the menu bar leaves a menu no area to be kept in:
// it opens where it was asked, on either side.
TEST_F(MenuTest, AMenuWithNoAreaToKeepInOpensWhereAsked) {
    // A zero-height area leaves nothing to keep the menu inside.
    const ScreenRect none{0, 0, 1440, 0};
    for (const double x : {-300.0, 1400.0}) {
        SCOPED_TRACE(x);
        // Built directly rather than popped up; the frame starts at x even off the left edge, and
        // its top stays at 500.
        const auto layout = MenuLayout::make(*menu, {x, 500}, none);
        EXPECT_EQ(layout.frame.minX(), x);
        EXPECT_EQ(layout.frame.maxY(), 500);
    }
}

// A click on a row with a submenu opens it beside the row: on the row's
// right where it fits, else on the left, else on the side with more room,
// and up from the screen's bottom; a submenu of one opened on the left goes
// on leftwards. The release of that click lands on the row again and
// chooses nothing.
TEST_F(MenuTest, ASubmenuOpensBesideItsRowAndTheClickThatOpensItChoosesNothing) {
    const ScreenRect area{0, 0, 1440, 876};  // the fixture's screen below the menu bar
    struct Case {
        const char* name;
        ScreenPoint menuAt;
        double submenuWidth;
        int extraSubmenuRows;
        // The row clicked last and the submenu it opened.
        std::function<void(const ScreenRect& row, const ScreenRect& submenu)> check;
        // Only the "a submenu of one on the left goes on leftwards" case opens Archive.
        bool throughArchive = false;
    } cases[] = {
        {"room on the right", {200, 800}, 0, 0,
         [](const ScreenRect& row, const ScreenRect& submenu) { EXPECT_EQ(submenu.minX(), row.maxX()); }},
        {"at the screen's right edge it opens on the left", {1430, 800}, 0, 0,
         [](const ScreenRect& row, const ScreenRect& submenu) { EXPECT_EQ(submenu.maxX(), row.minX()); }},
        {"a submenu of one on the left goes on leftwards", {1430, 800}, 0, 0,
         [](const ScreenRect& row, const ScreenRect& submenu) { EXPECT_EQ(submenu.maxX(), row.minX()); }, true},
        {"no room on either side: the side with more room", {900, 800}, 1000, 0,
         [](const ScreenRect&, const ScreenRect& submenu) { EXPECT_EQ(submenu.minX(), 0); }},
        {"at the screen's bottom it moves up", {200, 60}, 0, 10,
         [](const ScreenRect& row, const ScreenRect& submenu) {
             EXPECT_EQ(submenu.minY(), 0);
             EXPECT_GT(submenu.maxY(), row.maxY() + MenuLayout::verticalPadding);
         }},
        {"taller than the screen it scrolls", {200, 800}, 0, 60,
         [](const ScreenRect&, const ScreenRect& submenu) { EXPECT_EQ(submenu.height(), 876); }},
    };
    auto& tracker = MenuTracker::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before popUp, since the delegate reads them while refilling at the opening.
        delegate->submenuWidth = c.submenuWidth;
        delegate->extraSubmenuRows = c.extraSubmenuRows;
        delegate->nestedSubmenu = c.throughArchive;
        menu->popUp(nullptr, c.menuAt);
        auto parent = menu;
        ScreenRect row, submenu;
        // Clicks Restore, then Archive if the case asks, each time from the menu the previous
        // click opened.
        for (const char* title : {"Restore", "Archive"}) {
            if (std::string(title) == "Archive" && !c.throughArchive) break;
            const auto item = parent->itemWithTitle(title);
            // The row's frame is read from the parent's layout just before the click, after the
            // parent has been placed.
            row = tracker.layoutOf(*parent)->rowOf(*item)->frame;
            mouse.click(row.center());
            ASSERT_TRUE(tracker.isOpen(*item->submenu()));
            submenu = tracker.layoutOf(*item->submenu())->frame;
            parent = item->submenu();
        }
        c.check(row, submenu);
        EXPECT_TRUE(area.contains(submenu));
        // Only submenus of natural width must avoid the row; the 1000-wide one cannot fit beside
        // it on either side.
        if (c.submenuWidth == 0) {
            EXPECT_FALSE(submenu.intersects(row)) << "the submenu covers the row that opened it";
        }
        EXPECT_TRUE(menus.isOpen());
        EXPECT_TRUE(delegate->chosen.empty());
        // Dismissing closes everything before the next case reopens it with new settings.
        menus.dismiss();
    }
}

// Finder and other programs open menus at a press: a menu that comes up
// with a row under the pointer (pushed up from the screen's bottom) leaves
// that row unchosen when the press ends at once; a press held there, or one
// moved onto another row, chooses where it ends.
TEST_F(MenuTest, APressThatBringsAMenuUpOverARowChoosesOnlyOnceHeldOrMoved) {
    auto context = Menu::make("Context");
    std::vector<std::string> chosen;
    for (const char* title : {"Open", "Copy Path", "Move To", "Hide", "Delete"}) {
        context->addItem(title, [&chosen](MenuItem& sender) { chosen.push_back(sender.title()); });
    }
    auto token = EventMonitors::shared().addGlobalMonitor(
        eventMask(EventType::rightMouseDown), [context](const Event& event) { context->popUp(nullptr, event.location); });
    // Near the bottom the menu is pushed up, which puts the "Hide" row under the pointer.
    const ScreenPoint nearTheBottom{300, 40};
    struct Case {
        const char* name;
        std::function<void()> release;
        std::vector<std::string> chosen;
    } cases[] = {
        {"released at once", [&] { mouse.release(testing::MouseButton::right); }, {}},
        {"released after a pause shorter than a hold",
         [&] {
             advance(MenuTracker::pressHoldInterval / 2);
             mouse.release(testing::MouseButton::right);
         },
         {}},
        {"held", [&] {
             advance(MenuTracker::pressHoldInterval);
             mouse.release(testing::MouseButton::right);
         },
         {"Hide"}},
        {"moved onto another row", [&] {
             // One row height up from Hide, with y growing upwards, is Move To, the row above it.
             mouse.moveTo({nearTheBottom.x, nearTheBottom.y + MenuLayout::rowHeight});
             mouse.release(testing::MouseButton::right);
         },
         {"Move To"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.clear();
        mouse.moveTo(nearTheBottom);
        mouse.press(testing::MouseButton::right);
        ASSERT_TRUE(context->isOpen());
        const auto* row = MenuTracker::shared().layoutOf(*context)->rowAt(nearTheBottom);
        ASSERT_TRUE(row) << "the menu came up with a row under the pointer";
        ASSERT_EQ(row->item->title(), "Hide");
        c.release();
        EXPECT_EQ(chosen, c.chosen);
        // The menu is open afterwards exactly when nothing was chosen.
        EXPECT_EQ(context->isOpen(), c.chosen.empty());
        if (context->isOpen()) menus.dismiss();
    }
    // Removed so the monitor does not open this menu on right presses in later tests.
    EventMonitors::shared().removeMonitor(*token);
}

TEST_F(MenuTest, ShortcutsShownInTheOpenMenusChooseTheirItems) {
    std::vector<std::string> chosen;
    auto shortcuts = Menu::make("Shortcuts");
    auto more = Menu::make("More");
    // The third argument is the item's key equivalent.
    more->addItem("Save", [&](MenuItem&) { chosen.push_back("Save"); }, "s");
    shortcuts->addItem("More")->setSubmenu(more);
    // Records the open state, as 0 or 1, at the moment the action runs.
    shortcuts->addItem("Quit", [&](MenuItem&) { chosen.push_back("Quit " + std::to_string(shortcuts->isOpen())); }, "q");
    for (const char key : {'s', 'q'}) {
        shortcuts->popUp(nullptr, ScreenPoint{400, 800});
        // Save answers ⌘S although its submenu was never opened.
        keyboard.press(key, ModifierFlags{ModifierFlags::command});
        EXPECT_FALSE(menus.isOpen()) << key;
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"Save", "Quit 0"})) << "the menus close before the action runs";

    shortcuts->popUp(nullptr, ScreenPoint{400, 800});
    keyboard.press('w', ModifierFlags{ModifierFlags::command});
    EXPECT_TRUE(menus.isOpen()) << "a shortcut no item has leaves the menus open";
}

TEST_F(MenuTest, OpeningIsTracedWithTheItems) {
    open();
    const auto& lines = uiTrace();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "menu opened \"Status\": Generation 1 | Restore ▸ | — | No saved layouts (disabled) | "
                        "Header without action (disabled)"),
              lines.end());
}

TEST_F(MenuTest, KeyEquivalentChoosesTheItem) {
    auto quitMenu = Menu::make();
    int quits = 0;
    quitMenu->addItem("Save", [&](MenuItem&) {}, "s");
    quitMenu->addItem("Quit", [&](MenuItem&) { ++quits; }, "q");
    // Without the command modifier the same key matches no item.
    EXPECT_FALSE(quitMenu->performKeyEquivalent(Event::key(EventType::keyDown, KeyCode::a, "q")));
    EXPECT_TRUE(quitMenu->performKeyEquivalent(
        Event::key(EventType::keyDown, KeyCode::a, "q", ModifierFlags{ModifierFlags::command})));
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuTest, AnItemBelongsToOneMenu) {
    auto item = MenuItem::make("Moved");
    auto first = Menu::make(), second = Menu::make();
    first->addItem(item);
    // Adding to the second menu takes the item out of the first.
    second->addItem(item);
    EXPECT_EQ(first->numberOfItems(), 0u);
    EXPECT_EQ(item->menu(), second);
}

}  // namespace
}  // namespace tallowmere::platform
