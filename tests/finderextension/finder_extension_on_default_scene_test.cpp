// The extension's menu in Finder on the default scene, near the bottom of
// the screen: the menu comes up pushed up from the screen's edge, a row of
// it under the pointer, and the release of the click that opened it chooses
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate_fixture.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/system/paths.h"
#include "platform/ui/alert.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/finder_sync_extension_host.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {


class FinderExtensionOnDefaultSceneTest : public AppDelegateTest {
protected:
    void SetUp() override {
        std::ofstream(platform::Paths::home() / "report.txt") << "report";
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop/default.json", home()));
        launch();
        runUntilIdle();
        auto loaded = platform::FinderSyncExtensionHost::shared().load(
            finderExtensionModulePath(),
            "/Applications/Tallowmere Sparkwell.app/Contents/PlugIns/TallowbyFinderExtension.appex");
        ASSERT_TRUE(loaded) << loaded.error().message;
        auto finder = desktop.application(std::string("com.apple.finder"));
        ASSERT_TRUE(finder && !finder->windows().empty());
        window = finder->windows().front();
        // Once the main window's slide in has ended, the person drags it
        // down off the top edge of Finder's window and clicks there to
        // bring Finder forward.
        advance(1);
        dragMainWindowDown(400);
        const auto frame = window->axFrame();
        const auto edge = desktop.screens().toScreen(platform::AXPoint{frame.midX(), frame.minY() + 3});
        ASSERT_EQ(desktop.windowServer().windowAt(edge), window);
        mouse.click(edge);
    }

    std::shared_ptr<platform::SimulatedWindow> window;
};

TEST_F(FinderExtensionOnDefaultSceneTest, ARightClickNearTheBottomOpensTheMenuAndChoosesNothing) {
    // The person drags Finder's window down until the file lies just above
    // the screen's bottom edge.
    const auto row = setup.finderItem(*window, "report.txt");
    const auto grip = mouse.titleBarPoint(*window);
    mouse.dragTitleBar(*window, {grip.x, grip.y - (row.y - 30)});
    const auto file = setup.finderItem(*window, "report.txt");
    ASSERT_LT(file.y, 60) << "the file is not near the screen's bottom";

    const auto requests = desktop.workspace().openRequests().size();
    mouse.click(file, MouseButton::right);
    ASSERT_TRUE(menus.isOpen());
    const auto* shown = platform::MenuTracker::shared().layoutOf(*menus.openMenu());
    ASSERT_TRUE(shown->rowAt(file)) << "the menu came up beside the pointer, not over it";
    EXPECT_TRUE(menus.isOpen()) << "the release of the click chose an item";
    EXPECT_TRUE(std::none_of(uiTrace().begin(), uiTrace().end(),
                             [](const std::string& line) { return line.starts_with("menu item chosen"); }));
    runUntilIdle();
    EXPECT_EQ(desktop.workspace().openRequests().size(), requests) << "a request went to the program";
    EXPECT_TRUE(alerts.shown().empty());
}

// Asked to confirm a Finder tool, the program brings the question forward
// alone: Finder's window, where the person works, stays in front of the
// main window meanwhile.
TEST_F(FinderExtensionOnDefaultSceneTest, TheConfirmationComesForwardAloneOverFinder) {
    const auto file = setup.finderItem(*window, "report.txt");
    auto main = desktop.windowServer().window(mainWindow()->windowNumber());
    ASSERT_TRUE(main);
    std::vector<std::shared_ptr<platform::SimulatedWindow>> order;
    alerts.answerWith([&](platform::Alert&) {
        order = desktop.windowServer().orderedWindows();
        return platform::ModalResponses::alertSecondButton;
    });
    mouse.click(file, MouseButton::right);
    ASSERT_TRUE(menus.choose("隐藏文件"));
    runUntilIdle();
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "隐藏所选文件？");
    const auto depth = [&](const std::shared_ptr<platform::SimulatedWindow>& shown) {
        return std::find(order.begin(), order.end(), shown) - order.begin();
    };
    EXPECT_LT(depth(window), depth(main)) << "the main window came over Finder's with the question";
}

// "复制到" asks for the folder in an open panel, which a person works with
// the pointer: a double click opens the folder, the panel's button takes it.
TEST_F(FinderExtensionOnDefaultSceneTest, CopyToTakesTheFolderOpenedWithADoubleClick) {
    const auto into = platform::Paths::home() / "Into";
    std::filesystem::create_directories(into);
    const auto file = setup.finderItem(*window, "report.txt");

    panels.useNextOpenByHand([&](platform::OpenPanel& panel) {
        mouse.doubleClick(PanelDriver::itemOnScreen(panel, "Into"));
        EXPECT_EQ(panel.browser()->folder(), into);
        mouse.click(PanelDriver::buttonOnScreen(panel, "复制到"));
    });
    mouse.click(file, MouseButton::right);
    ASSERT_TRUE(menus.choose("复制到"));
    runUntilIdle();
    ASSERT_EQ(panels.shown().size(), 1u);
    std::ifstream copied(into / "report.txt");
    std::string text;
    std::getline(copied, text);
    EXPECT_EQ(text, "report");
    EXPECT_TRUE(std::filesystem::exists(platform::Paths::home() / "report.txt"));
}

}  // namespace
}  // namespace tallowmere::testing
