// The status menu on the scenes the program ships: on the small screen it is
// taller than the room under the menu bar and scrolls; on the default scene
// it fits.
#include <filesystem>
#include <string>

#include "app_delegate_fixture.h"
#include "localization/interface_language.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_layout.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/status_item.h"
#include "support/build_paths.h"
#include "support/inked_lines.h"

namespace tallowmere::testing {
namespace {

const std::string quitTitle = "Quit Tallowmere Sparkwell";

class StatusMenuOnScreensTest : public AppDelegateTest {
protected:
    // The program in English on a shipped scene, started for a Finder
    // request so that no window covers the menu, its status menu open.
    void openOn(const char* scene) {
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop" / scene, home()));
        InterfaceLanguage::setCurrent(InterfaceLanguage::english);
        launch({"--finder-action"});
        runUntilIdle();
        openMenu();
    }
    void openMenu() {
        menuBar.click(*delegate().statusItem());
        ASSERT_TRUE(menus.isOpen());
    }
    const platform::MenuLayout& layout() const {
        return *platform::MenuTracker::shared().layoutOf(*menus.openMenu());
    }
    const platform::MenuLayout::Row& row(const std::string& title) const {
        return *layout().rowOf(*menus.openMenu()->itemWithTitle(title));
    }
    bool shows(const std::string& title) const { return layout().isShown(row(title)); }
    std::string highlighted() const {
        auto item = platform::MenuTracker::shared().highlightedItem(*menus.openMenu());
        return item ? item->displayedTitle() : "(none)";
    }
};

TEST_F(StatusMenuOnScreensTest, OnTheSmallScreenRestingOnTheArrowBringsQuitIntoViewAndItQuitsCleanly) {
    openOn("small-screen.json");
    EXPECT_EQ(layout().frame.maxY(), 900 - 24) << "under the menu bar";
    EXPECT_EQ(layout().frame.minY(), 0) << "down to the screen's bottom edge, over the Dock";
    ASSERT_TRUE(layout().downArrowFrame()) << "the menu is taller than the screen";
    EXPECT_FALSE(layout().upArrowFrame());
    EXPECT_FALSE(shows(quitTitle));

    mouse.moveTo(layout().downArrowFrame()->center());
    advance(2);
    ASSERT_TRUE(shows(quitTitle));
    EXPECT_FALSE(layout().downArrowFrame());
    EXPECT_TRUE(layout().upArrowFrame());

    mouse.click(row(quitTitle).frame.center());
    EXPECT_EQ(application.state(), platform::Application::State::terminated);
    EXPECT_EQ(std::count(uiTrace().begin(), uiTrace().end(), "menu item chosen \"" + quitTitle + "\""), 1);
}

TEST_F(StatusMenuOnScreensTest, OnTheSmallScreenTheWheelAndTheKeysReachEveryRow) {
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    openOn("small-screen.json");
    mouse.moveTo(layout().frame.center());
    trackpad.wheel(-2);
    EXPECT_TRUE(layout().upArrowFrame() && layout().downArrowFrame()) << "rows hidden at both ends";
    EXPECT_EQ(highlighted(), layout().rowAt(mouse.location())->item->displayedTitle());
    const auto file = binaryDirectory() / "renderings" / "status_menu_small_screen.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(file).ok());

    trackpad.wheel(-10);
    EXPECT_TRUE(shows(quitTitle));
    trackpad.wheel(10);
    EXPECT_TRUE(shows("Open Main Window"));
    EXPECT_FALSE(shows(quitTitle));

    // Up from nothing highlighted is the last row, scrolled into view.
    mouse.moveTo({200, 400});
    keyboard.press(platform::KeyCode::upArrow);
    EXPECT_EQ(highlighted(), quitTitle);
    EXPECT_TRUE(shows(quitTitle));
    keyboard.press(platform::KeyCode::escape);
    EXPECT_FALSE(menus.isOpen());
    EXPECT_NE(application.state(), platform::Application::State::terminated) << "Escape chooses nothing";

    openMenu();
    keyboard.press(platform::KeyCode::downArrow);
    EXPECT_EQ(highlighted(), "Open Main Window");
    keyboard.press(platform::KeyCode::returnKey);
    runUntilIdle();
    EXPECT_TRUE(mainWindowIsShown());
}

TEST_F(StatusMenuOnScreensTest, OnTheDefaultSceneTheStatusMenuFitsItsScreen) {
    // Measured with the fonts that draw it, as in the program.
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    openOn("default.json");
    EXPECT_FALSE(layout().upArrowFrame() || layout().downArrowFrame());
    EXPECT_EQ(layout().frame.height(), layout().contentHeight);
    EXPECT_GE(layout().frame.minY(), 0);
    EXPECT_TRUE(shows(quitTitle));

    const auto file = binaryDirectory() / "renderings" / "status_menu_default_scene.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(file).ok());
}

// The status menu sits at the screen's right edge: each submenu opens on the
// left of its row, never over it, so the click that opens it (its release
// lands on the row again) chooses nothing, in either language.
TEST_F(StatusMenuOnScreensTest, OnTheDefaultSceneEverySubmenuOpensBesideItsRowAndItsClickChoosesNothing) {
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    openOn("default.json");
    auto& tracker = platform::MenuTracker::shared();
    const auto chosen = [this] {
        return std::count_if(uiTrace().begin(), uiTrace().end(),
                             [](const std::string& line) { return line.starts_with("menu item chosen"); });
    };
    for (const auto language : {InterfaceLanguage::english, InterfaceLanguage::simplifiedChinese}) {
        InterfaceLanguage::setCurrent(language);
        // The titles leading to each menu still to be gone through.
        std::vector<std::vector<std::string>> pending{{}};
        int submenusOpened = 0;
        while (!pending.empty()) {
            const auto path = pending.back();
            pending.pop_back();
            if (menus.isOpen()) menus.dismiss();
            openMenu();
            auto menu = menus.openMenu();
            for (const auto& title : path) {
                SCOPED_TRACE(title);
                const auto item = menu->itemWithTitle(title);
                ASSERT_TRUE(item);
                const auto row = tracker.layoutOf(*menu)->rowOf(*item)->frame;
                const auto before = chosen();
                mouse.click(row.center());
                ASSERT_TRUE(tracker.isOpen(*item->submenu()));
                EXPECT_FALSE(tracker.layoutOf(*item->submenu())->frame.intersects(row))
                    << "the submenu covers the row that opened it";
                EXPECT_EQ(chosen(), before) << "the click that opened the submenu chose an item";
                ASSERT_TRUE(menus.isOpen());
                menu = item->submenu();
                ++submenusOpened;
            }
            for (const auto& item : menu->items()) {
                if (item->isHidden() || !item->hasSubmenu() || !item->canBeChosen()) continue;
                auto next = path;
                next.push_back(item->displayedTitle());
                pending.push_back(next);
            }
        }
        EXPECT_GE(submenusOpened, 10) << "the status menu's submenus were not all reached";
        menus.dismiss();
    }
}

TEST_F(StatusMenuOnScreensTest, OnTheDefaultSceneTheShortcutsShownInTheOpenMenuWork) {
    openOn("default.json");
    const auto& items = menus.openMenu()->items();
    const auto save = std::find_if(items.begin(), items.end(), [](const auto& item) {
        return platform::MenuLayout::keyEquivalentText(*item) == "⌘S";
    });
    ASSERT_NE(save, items.end());
    const std::string chosen = "menu item chosen \"" + (*save)->displayedTitle() + "\"";
    keyboard.press('s', platform::ModifierFlags{platform::ModifierFlags::command});
    EXPECT_EQ(std::count(uiTrace().begin(), uiTrace().end(), chosen), 1);
    EXPECT_FALSE(menus.isOpen());
    runUntilIdle();

    openMenu();
    keyboard.press('q', platform::ModifierFlags{platform::ModifierFlags::command});
    EXPECT_EQ(application.state(), platform::Application::State::terminated);
}

// With a menu bar on every screen, the upper screen's bar shows the
// program's status items where they stand from its right end, and a click
// on one there opens its menu on that screen.
TEST_F(StatusMenuOnScreensTest, OnTwoScreensTheUpperMenuBarCarriesTheStatusItemsAndOpensTheirMenuThere) {
    openOn("two-screens.json");
    menus.dismiss();
    auto& screens = desktop.screens();
    const auto upper = screens.screenContaining({720, 1400});
    ASSERT_TRUE(upper && upper != screens.primaryScreen());
    const auto item = delegate().statusItem()->frame();
    const auto primaryBar = platform::ScreenSnapshot::menuBarFrameOf(*screens.primaryScreen());
    const auto upperBar = platform::ScreenSnapshot::menuBarFrameOf(*upper);
    const auto copy = item.offsetBy(upperBar.maxX() - primaryBar.maxX(), upperBar.maxY() - primaryBar.maxY());

    // The inked pixels of an area of the upper bar: the item's, and as wide
    // a part of the bar between the menus and the items, where none is.
    auto picture = platform::ScreenSnapshot::render(upper);
    ASSERT_TRUE(picture);
    const auto inked = [&](const platform::ScreenRect& area) {
        const auto frame = upper->frame();
        const platform::Rect pixels{area.minX() - frame.minX(), frame.maxY() - area.maxY(), area.width(), area.height()};
        return inkedLines(*picture, [](const platform::Pixel& p) { return p.red + p.green + p.blue < 3 * 140; }, pixels)
            .size();
    };
    EXPECT_GT(inked(copy), 0u) << "the upper bar does not show the status item";
    EXPECT_EQ(inked(copy.offsetBy(upperBar.midX() - 200 - copy.midX(), 0)), 0u);

    mouse.click(copy.center());
    ASSERT_TRUE(menus.isOpen()) << "the click on the item in the upper bar opened nothing";
    const auto menuFrame = platform::MenuTracker::shared().layoutOf(*menus.openMenu())->frame;
    EXPECT_TRUE(upper->frame().contains(menuFrame.center())) << "the menu opened on the other screen";
    EXPECT_EQ(delegate().statusItem()->frame(), copy) << "the item is not in the bar it was clicked in";
}

}  // namespace
}  // namespace tallowmere::testing
