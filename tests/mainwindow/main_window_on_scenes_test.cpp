// The main window as it opens at start on the scenes the program ships: on
// the default scene both pages show their three card columns side by side
// and whole, in Chinese and in English; on the small screen the third
// column wraps under the first two.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate_fixture.h"
#include "mainwindow/wrapping_columns_view.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/scroll_view.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

using Rows = std::vector<std::vector<int>>;

class MainWindowOnScenesTest : public AppDelegateTest {
protected:
    // The program started on `scene` with the fonts that draw it: the main
    // window opens on the next turn.
    void startOn(const char* scene) {
        context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop" / scene, home()));
        launch();
        runUntilIdle();
        ASSERT_TRUE(mainWindowIsShown());
        mainWindow()->contentView()->layoutSubtreeIfNeeded();
    }

    // The card columns of page 1 and of page 2: the views of three columns
    // (the header has two).
    std::vector<std::shared_ptr<WrappingColumnsView>> cardColumns() {
        std::vector<std::shared_ptr<WrappingColumnsView>> found;
        collect(mainWindow()->contentView(), found);
        return found;
    }
    static void collect(const std::shared_ptr<platform::View>& view,
                        std::vector<std::shared_ptr<WrappingColumnsView>>& found) {
        auto columns = std::dynamic_pointer_cast<WrappingColumnsView>(view);
        if (columns && columns->columns().size() == 3) found.push_back(columns);
        for (const auto& child : view->subviews()) collect(child, found);
    }
    // Whether a person has to scroll the page holding `view` to see all of it.
    static bool pageScrolls(const platform::View& view) {
        for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
            if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(ancestor))
                return scroll->documentView()->frame().height() > scroll->contentSize().height;
        }
        return false;
    }

    // The room between `view`'s bottom and the bottom of the scroll view it shows in.
    static double roomBelow(const platform::View& view) {
        for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
            if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(ancestor))
                return view.convertToScreen(view.bounds()).minY() - scroll->convertToScreen(scroll->bounds()).minY();
        }
        return 0;
    }

    void writeScreen(const std::string& name) {
        const auto file = binaryDirectory() / "renderings" / "mainwindow" / name;
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(platform::ScreenSnapshot::writePng(file).ok());
    }
    // The program started in `language` on the default scene shows each page
    // with its columns side by side and nothing below the window, as the
    // pictures renderings/mainwindow/default_scene_page<1|2>-<language>.png show.
    void expectBothPagesWholeOnTheDefaultScene(InterfaceLanguage::Value language) {
        InterfaceLanguage::setCurrent(language);
        const std::string name(InterfaceLanguage(language).rawValue());
        startOn("default.json");
        auto pages = cardColumns();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0]->currentRows(), (Rows{{0, 1, 2}})) << "page 1's columns side by side";
        EXPECT_FALSE(pageScrolls(*pages[0])) << "page 1 is taller than its window";
        writeScreen("default_scene_page1-" + name + ".png");
        advance(1);  // anything the window might still do on its own
        const platform::ScreenRect firstPageFrame = mainWindow()->frame();

        turnToPageTwo();
        ASSERT_FALSE(delegate().mainWindowController()->previousPageChevron()->isHidden()) << "still on page 1";
        EXPECT_EQ(pages[1]->currentRows(), (Rows{{0, 1, 2}})) << "page 2's columns side by side";
        EXPECT_FALSE(pageScrolls(*pages[1])) << "page 2's last card reaches below the window";
        EXPECT_GT(mainWindow()->frame().height(), firstPageFrame.height()) << "grown before page 2 showed";
        EXPECT_LE(roomBelow(*pages[1]), 14) << "grown more than page 2 needs";
        writeScreen("default_scene_page2-" + name + ".png");

        // Back on page 1 the window takes its size again, with no empty room
        // below the cards; moved by the person meanwhile, it stays put.
        turnToPage(*delegate().mainWindowController()->previousPageChevron());
        EXPECT_EQ(mainWindow()->frame(), firstPageFrame);
        turnToPageTwo();
        const platform::ScreenRect grown = mainWindow()->frame();
        mouse.drag({grown.midX(), grown.maxY() - 8}, {grown.midX() - 40, grown.maxY() - 28});
        const platform::ScreenRect moved = mainWindow()->frame();
        ASSERT_EQ(moved.origin, (platform::ScreenPoint{grown.minX() - 40, grown.minY() - 20}))
            << "no drag by the title bar";
        turnToPage(*delegate().mainWindowController()->previousPageChevron());
        EXPECT_EQ(mainWindow()->frame(), moved);
    }
    // A click on the chevron at the window's right edge, then the cross-fade.
    void turnToPageTwo() { turnToPage(*delegate().mainWindowController()->nextPageChevron()); }
    void turnToPage(const platform::Button& chevron) {
        mouse.click(chevron.convertToScreen(chevron.bounds().center()));
        advance(1);
        mainWindow()->contentView()->layoutSubtreeIfNeeded();
    }
};

// Page 2's third column is taller than page 1 needs, more so in Chinese,
// whose lines are taller: the window grows to show it whole.
TEST_F(MainWindowOnScenesTest, OnTheDefaultSceneBothPagesShowTheirThreeColumnsSideBySideAndWhole) {
    expectBothPagesWholeOnTheDefaultScene(InterfaceLanguage::simplifiedChinese);
}

TEST_F(MainWindowOnScenesTest, InEnglishBothPagesShowWholeOnTheDefaultSceneToo) {
    expectBothPagesWholeOnTheDefaultScene(InterfaceLanguage::english);
}

TEST_F(MainWindowOnScenesTest, OnTheSmallScreenTheThirdColumnWrapsUnderTheFirstTwo) {
    startOn("small-screen.json");
    auto pages = cardColumns();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->currentRows(), (Rows{{0, 1}, {2}}));
    EXPECT_TRUE(pageScrolls(*pages[0]));
}

}  // namespace
}  // namespace tallowmere::testing
