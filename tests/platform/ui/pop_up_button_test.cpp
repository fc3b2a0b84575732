#include "platform/ui/pop_up_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/recording_canvas.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

class PopUpButtonTest : public testing::DesktopTest {
protected:
    std::shared_ptr<View> root = View::make({0, 0, 300, 100});
    testing::ViewDriver driver{root};
    std::shared_ptr<PopUpButton> themes = PopUpButton::make();
    std::vector<std::optional<std::size_t>> actions;

    // "Size 1" to "Size <rows>".
    static std::vector<std::string> sizes(int rows) {
        std::vector<std::string> titles;
        for (int i = 1; i <= rows; ++i) titles.push_back("Size " + std::to_string(i));
        return titles;
    }
    // A key window at `frame` with a pop-up of `titles`, the rows at `hidden`
    // hidden and `checked` chosen.
    std::pair<std::shared_ptr<Window>, std::shared_ptr<PopUpButton>> popUpIn(
        ScreenRect frame, const std::vector<std::string>& titles, const std::string& checked,
        const std::vector<std::size_t>& hidden = {}) {
        auto window = Window::make(frame, WindowStyleMask{WindowStyleMask::titled});
        window->setContentView(View::make({0, 0, 300, 100}));
        auto popUp = PopUpButton::make();
        popUp->addItems(titles);
        for (const std::size_t index : hidden) popUp->menu()->items()[index]->setHidden(true);
        popUp->selectItemWithTitle(checked);
        popUp->setFrame({20, 40, 150, 22});
        window->contentView()->addSubview(popUp);
        application.activate(true);
        window->makeKeyAndOrderFront();
        return {window, popUp};
    }

    void SetUp() override {
        themes->addItems({"System", "Light", "Dark"});
        themes->setFrame({10, 10, 120, 22});
        themes->onAction = [this](Control& sender) {
            actions.push_back(static_cast<PopUpButton&>(sender).indexOfSelectedItem());
        };
        root->addSubview(themes);
    }
};

TEST_F(PopUpButtonTest, ChoosingAnItemSelectsItAndRunsTheActionOnce) {
    EXPECT_EQ(themes->indexOfSelectedItem(), 0u) << "a pop-up shows its first item at first";

    driver.click(*themes);
    ASSERT_TRUE(menus.isOpen());
    EXPECT_EQ(menus.itemTitles(), (std::vector<std::string>{"System", "Light", "Dark"}));
    menus.choose("Dark");

    EXPECT_EQ(themes->indexOfSelectedItem(), 2u);
    EXPECT_EQ(themes->titleOfSelectedItem(), "Dark");
    EXPECT_EQ(actions, (std::vector<std::optional<std::size_t>>{2u}));
    EXPECT_EQ(themes->item(2)->state(), MenuItemState::on);
    EXPECT_EQ(themes->item(0)->state(), MenuItemState::off);

    driver.click(*themes);
    menus.dismiss();
    EXPECT_EQ(actions.size(), 1u) << "closing the list without a choice changes nothing";
    EXPECT_EQ(themes->indexOfSelectedItem(), 2u);
}

TEST_F(PopUpButtonTest, SelectionInCodeSendsNothingAndSurvivesEdits) {
    themes->selectItemWithTitle("Light");
    EXPECT_EQ(themes->indexOfSelectedItem(), 1u);
    themes->lastItem()->setRepresentedObject(std::string("dark-id"));
    EXPECT_EQ(themes->indexOfItemWithRepresentedObject(std::string("dark-id")), 2u);

    themes->removeItem(1);
    EXPECT_EQ(themes->indexOfSelectedItem(), 0u) << "removing the chosen item falls back to the first";
    themes->selectItem(std::optional<std::size_t>(7));
    EXPECT_EQ(themes->indexOfSelectedItem(), std::nullopt);
    themes->removeAllItems();
    EXPECT_EQ(themes->titleOfSelectedItem(), "");
    EXPECT_TRUE(actions.empty());
}

TEST_F(PopUpButtonTest, ADisabledPopUpDoesNotOpenAndAPullDownKeepsItsTitle) {
    themes->setEnabled(false);
    driver.click(*themes);
    EXPECT_FALSE(menus.isOpen());

    auto more = PopUpButton::make(true);
    more->addItems({"More", "Copy", "Paste"});
    more->setFrame({150, 10, 100, 22});
    root->addSubview(more);
    driver.click(*more);
    menus.choose("Paste");
    EXPECT_EQ(more->displayedTitle(), "More");
    EXPECT_EQ(more->indexOfSelectedItem(), 2u);

    RecordingCanvas canvas({300, 100});
    root->display(canvas);
    EXPECT_EQ(canvas.drawnTexts(), (std::vector<std::string>{"System", "More"}));
}

// As on the Mac, the list opens with the checked row lying over the button,
// under the pointer that clicked it, and highlighted: the keys go on from it.
TEST_F(PopUpButtonTest, TheListOpensWithTheCheckedRowOverTheButtonAndTheKeysGoOnFromIt) {
    struct Case {
        const char* what;
        int rows;  // "Size 1" to "Size <rows>"
        const char* checked;
        const char* afterDown;
    } cases[] = {
        {"the first row", 4, "Size 1", "Size 2"},
        {"a row in the middle", 4, "Size 3", "Size 4"},
        {"the last row: Down stays on it", 4, "Size 4", "Size 4"},
        // The rows above reach past the menu bar, those below past the
        // screen's bottom: the list is cut at both ends, the row stays.
        {"a list taller than the screen", 60, "Size 40", "Size 41"},
        {"its last row", 60, "Size 60", "Size 60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [window, popUp] = popUpIn(ScreenRect{300, 400, 300, 100}, sizes(c.rows), c.checked);

        const ScreenRect button = popUp->convertToScreen(popUp->bounds());
        mouse.click(button.center());
        ASSERT_TRUE(popUp->menu()->isOpen());
        const MenuLayout& layout = *MenuTracker::shared().layoutOf(*popUp->menu());
        const auto* row = layout.rowOf(*popUp->selectedItem());
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->frame.contains(button)) << "the checked row covers the button";
        EXPECT_TRUE(layout.isShown(*row));
        EXPECT_EQ(layout.rowAt(mouse.location()), row) << "the checked row is under the pointer";
        EXPECT_EQ(MenuTracker::shared().highlightedItem(*popUp->menu()), popUp->selectedItem());
        EXPECT_TRUE(layout.frame.contains(row->frame));
        EXPECT_TRUE(DesktopLink::menuAreaContaining(button.center()).contains(layout.frame)) << "the list stays on screen";

        keyboard.press(KeyCode::downArrow);
        keyboard.press(KeyCode::returnKey, "\r");
        EXPECT_FALSE(popUp->menu()->isOpen());
        EXPECT_EQ(popUp->titleOfSelectedItem(), c.afterDown);
        window->orderOut();
    }
}

// A checked row that cannot be chosen opens over the button unhighlighted.
TEST_F(PopUpButtonTest, ACheckedRowThatCannotBeChosenOpensUnhighlighted) {
    const auto [window, popUp] = popUpIn(ScreenRect{300, 400, 300, 100}, sizes(4), "Size 3");
    popUp->selectedItem()->setEnabled(false);
    mouse.click(popUp->convertToScreen(popUp->bounds()).center());
    ASSERT_TRUE(popUp->menu()->isOpen());
    EXPECT_TRUE(MenuTracker::shared().highlightedItem(*popUp->menu()) == nullptr) << "a row that cannot be chosen is lit";
    keyboard.press(KeyCode::escape);
    window->orderOut();
}

// Rows hidden above the checked one take no room: it still opens over the
// button.
TEST_F(PopUpButtonTest, RowsHiddenAboveTheCheckedOneTakeNoRoom) {
    const auto [window, popUp] =
        popUpIn(ScreenRect{300, 400, 300, 100}, {"Tiny", "Small", "Medium", "Large"}, "Large", {0, 1});

    const ScreenRect button = popUp->convertToScreen(popUp->bounds());
    mouse.click(button.center());
    ASSERT_TRUE(popUp->menu()->isOpen());
    const MenuLayout& layout = *MenuTracker::shared().layoutOf(*popUp->menu());
    const auto* row = layout.rowOf(*popUp->selectedItem());
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->frame.contains(button)) << "the checked row is off the button";
    keyboard.press(KeyCode::escape);
    window->orderOut();
}

// A checked row that is hidden has no place to put over the button: the
// list opens at the button as a plain menu does, its first row over it.
TEST_F(PopUpButtonTest, AHiddenCheckedRowOpensTheListAtTheButton) {
    const auto [window, popUp] = popUpIn(ScreenRect{300, 400, 300, 100}, sizes(4), "Size 3", {2});

    const ScreenRect button = popUp->convertToScreen(popUp->bounds());
    mouse.click(button.center());
    ASSERT_TRUE(popUp->menu()->isOpen());
    const MenuLayout& layout = *MenuTracker::shared().layoutOf(*popUp->menu());
    const auto* first = layout.rowOf(*popUp->menu()->items()[0]);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->frame.intersects(button)) << "the list opened away from the button";
    EXPECT_TRUE(layout.frame.contains(first->frame));
    keyboard.press(KeyCode::escape);
    window->orderOut();
}

// A button too near the screen's bottom for its checked row to show over
// it: the list opens where it fits, scrolled to the checked row.
TEST_F(PopUpButtonTest, AtTheScreensEdgeTheListOpensScrolledToTheCheckedRow) {
    const auto [window, popUp] = popUpIn(ScreenRect{300, -50, 300, 100}, sizes(60), "Size 60");

    const ScreenRect button = popUp->convertToScreen(popUp->bounds());
    mouse.click({button.midX(), std::max(button.midY(), button.maxY() - 4)});
    ASSERT_TRUE(popUp->menu()->isOpen());
    const MenuLayout& layout = *MenuTracker::shared().layoutOf(*popUp->menu());
    const auto* row = layout.rowOf(*popUp->selectedItem());
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->frame.contains(button)) << "no fallback: the row showed over the button";
    EXPECT_TRUE(layout.isShown(*row)) << "the list did not scroll to the checked row";
    EXPECT_EQ(MenuTracker::shared().highlightedItem(*popUp->menu()), popUp->selectedItem());
    keyboard.press(KeyCode::escape);
    window->orderOut();
}

// The list is at least as wide as the button it opens over, as the
// button is now: a button made narrower gets a narrower list.
TEST_F(PopUpButtonTest, TheListIsAsWideAsTheButtonItOpensOver) {
    auto window = Window::make(ScreenRect{300, 400, 300, 100}, WindowStyleMask{WindowStyleMask::titled});
    window->setContentView(root);
    application.activate(true);
    window->makeKeyAndOrderFront();
    std::vector<double> listWidths;
    for (const double width : {260.0, 200.0}) {
        SCOPED_TRACE(width);
        themes->setFrame({10, 40, width, 22});
        const ScreenRect button = themes->convertToScreen(themes->bounds());
        mouse.click(button.center());
        ASSERT_TRUE(themes->menu()->isOpen());
        const ScreenRect list = MenuTracker::shared().layoutOf(*themes->menu())->frame;
        EXPECT_GE(list.maxX(), button.maxX()) << "the list covers the button";
        listWidths.push_back(list.width());
        keyboard.press(KeyCode::escape);
        ASSERT_FALSE(themes->menu()->isOpen());
    }
    EXPECT_EQ(listWidths[0] - listWidths[1], 60) << "the list follows the button's width";
}

}  // namespace
}  // namespace tallowmere::platform
