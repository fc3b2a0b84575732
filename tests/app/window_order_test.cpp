// The program's windows as a person reaches them on the default scene: a
// press on the part of one that shows brings it in front of whatever
// covered it, another application's window or the program's own, also while
// the program is already in front; "打开主界面" brings the main window in
// front the same way.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "default_scene_fixture.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/simulated_application.h"
#include "shell/application_icon.h"
#include "platform/ui/window_frame_controls.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;

// The largest part of `area` that `cover` leaves free, cut along one of
// its edges.
ScreenRect largestPartBeside(const ScreenRect& area, const ScreenRect& cover) {
    if (!area.intersects(cover)) return area;
    struct Part {
        double x, y, width, height;
    } parts[] = {
        {area.minX(), area.minY(), cover.minX() - area.minX(), area.height()},
        {cover.maxX(), area.minY(), area.maxX() - cover.maxX(), area.height()},
        {area.minX(), area.minY(), area.width(), cover.minY() - area.minY()},
        {area.minX(), cover.maxY(), area.width(), area.maxY() - cover.maxY()},
    };
    ScreenRect best;
    for (const auto& part : parts) {
        if (part.width > 0 && part.height > 0 && part.width * part.height > best.width() * best.height())
            best = {part.x, part.y, part.width, part.height};
    }
    return best;
}

class WindowOrderTest : public DefaultSceneTest {
protected:
    std::shared_ptr<platform::SimulatedWindow> placed(const platform::Window& window) {
        return desktop.windowServer().window(window.windowNumber());
    }


    // The part of the main window that `cover` hides, less the menu bar,
    // the Dock and the windows `alsoAbove`, pulled in from its edges.
    ScreenRect coveredPart(const ScreenRect& cover, std::optional<ScreenRect> alsoAbove = std::nullopt) {
        ScreenRect area = mainWindow()->frame().intersection(cover).intersection(
            desktop.screens().primaryScreen()->visibleFrame());
        if (alsoAbove) area = largestPartBeside(area, *alsoAbove);
        return area.insetBy(4, 4);
    }

    // The main window's pixels show over all of `area`; before the person
    // reached it, `before` showed something else there.
    void expectMainWindowShowsIn(const ScreenRect& area, const platform::Bitmap& before) {
        ASSERT_GT(area.width() * area.height(), 100 * 100) << "too little of the main window was covered to tell";
        const auto alone = pictureOfAlone(*mainWindow());
        EXPECT_FALSE(sameIn(before, alone, area)) << "the main window was not covered to begin with";
        EXPECT_TRUE(sameIn(screenPicture(), alone, area))
            << "the part of the main window that was covered still does not show";
    }

    std::shared_ptr<platform::SimulatedWindow> browserWindow() {
        auto browser = desktop.application(std::string("com.google.Chrome"));
        return browser ? browser->mainWindow() : nullptr;
    }

    // A picture of the primary screen with only the program's icon, drawn
    // into `tile`.
    platform::Bitmap pictureOfIcon(const ScreenRect& tile) {
        const auto frame = desktop.screens().primaryScreen()->frame();
        auto canvas = platform::CairoCanvas::make(frame.size);
        if (!canvas) return {};
        (*canvas)->translate(-frame.minX(), -frame.minY());
        ApplicationIcon::image().draw(**canvas, platform::rect_cast<platform::LocalSpace>(tile));
        return (*canvas)->bitmap();
    }

    void openAbout() {
        menuBar.click(*delegate().statusItem());
        const auto titles = menus.itemTitles();
        const auto about =
            std::find_if(titles.begin(), titles.end(), [](const auto& t) { return t.starts_with("关于"); });
        ASSERT_NE(about, titles.end());
        ASSERT_TRUE(menus.choose(*about));
    }
};

// The browser comes in front of the main window when the person clicks it;
// About, opened from the status menu, makes the program active again
// without bringing the main window back.
TEST_F(WindowOrderTest, AClickOnTheMainWindowBringsItInFrontOfTheBrowserWhileTheProgramIsActive) {
    dragMainWindowDown(400);
    const auto onBrowser = visiblePoint([&](const platform::SimulatedWindow& window) {
        return window.windowNumber() == browserWindow()->windowNumber();
    });
    ASSERT_TRUE(onBrowser);
    mouse.click(*onBrowser);
    openAbout();
    auto about = windows.visible().front();
    ASSERT_TRUE(application.isActive());

    const auto area = coveredPart(browserWindow()->screenFrame(), about->frame());
    const auto before = screenPicture();
    const auto grip = titleBarGrip(*mainWindow());
    ASSERT_TRUE(grip) << "no part of the main window's title bar shows";
    mouse.click(*grip);
    expectMainWindowShowsIn(area, before);
    EXPECT_TRUE(mainWindow()->isKeyWindow());
    EXPECT_TRUE(about->isVisible());
}

TEST_F(WindowOrderTest, AClickOnTheMainWindowBringsItInFrontOfTheHostsEditor) {
    chooseFromStatusMenu({"Hosts 编辑"});
    auto editor = windows.withTitle("Hosts 编辑");
    ASSERT_TRUE(editor);
    const auto area = coveredPart(editor->frame());
    const auto before = screenPicture();

    const auto grip = titleBarGrip(*mainWindow());
    ASSERT_TRUE(grip) << "no part of the main window's title bar shows";
    mouse.click(*grip);
    expectMainWindowShowsIn(area, before);

    // The order the person made stays when the program comes forward again.
    clickAnotherApplication();
    application.activate(true);
    const auto order = desktop.windowServer().orderedWindows();
    const auto depth = [&](const platform::Window& window) {
        return std::find(order.begin(), order.end(), placed(window)) - order.begin();
    };
    EXPECT_LT(depth(*mainWindow()), depth(*editor)) << "the program came forward with the hosts editor in front";
}

TEST_F(WindowOrderTest, OpenMainWindowBringsItInFrontOfTheHostsEditor) {
    chooseFromStatusMenu({"Hosts 编辑"});
    auto editor = windows.withTitle("Hosts 编辑");
    ASSERT_TRUE(editor);
    const auto before = screenPicture();

    chooseFromStatusMenu({"打开主界面"});
    advance(1);  // the main window's move to its place ends
    expectMainWindowShowsIn(coveredPart(editor->frame()), before);
}

// With the browser in front, a click on the hosts editor brings the editor
// alone forward: the browser still covers what it covered of the main
// window.
TEST_F(WindowOrderTest, AClickOnTheHostsEditorBringsItAloneInFrontOfTheBrowser) {
    chooseFromStatusMenu({"Hosts 编辑"});
    auto editor = windows.withTitle("Hosts 编辑");
    ASSERT_TRUE(editor);
    dragMainWindowDown(400);
    const auto onBrowser = visiblePoint([&](const platform::SimulatedWindow& window) {
        return window.windowNumber() == browserWindow()->windowNumber();
    });
    ASSERT_TRUE(onBrowser);
    mouse.click(*onBrowser);
    ASSERT_FALSE(application.isActive());

    const auto area = coveredPart(browserWindow()->screenFrame(), editor->frame());
    ASSERT_GT(area.width() * area.height(), 100 * 100) << "the browser covers too little of the main window to tell";
    const auto before = screenPicture();
    const auto onEditor = visiblePoint([&](const platform::SimulatedWindow& window) {
        return window.windowNumber() == editor->windowNumber();
    });
    ASSERT_TRUE(onEditor) << "no part of the hosts editor shows";
    mouse.click(*onEditor);
    EXPECT_TRUE(application.isActive());
    EXPECT_TRUE(editor->isKeyWindow());
    EXPECT_TRUE(sameIn(screenPicture(), before, area)) << "the main window came over the browser";
    EXPECT_EQ(desktop.windowServer().windowAt(editor->frame().center()), placed(*editor))
        << "the hosts editor is not in front";
}

// Closed, the main window comes back from the program's Dock tile, which
// shows the program's own icon.
TEST_F(WindowOrderTest, TheProgramsDockTileShowsItsIconAndOpensTheMainWindowAgain) {
    mainWindow()->performClose();
    ASSERT_FALSE(mainWindowIsShown());
    const auto dock = desktop.dock().layout();
    ASSERT_TRUE(dock);
    std::optional<ScreenRect> tile;
    for (std::size_t i = 0; i < dock->applications.size(); ++i) {
        if (dock->applications[i]->isCurrentProcess()) tile = dock->tileFrame(i);
    }
    ASSERT_TRUE(tile) << "the program has no tile in the Dock";
    // The middle of the icon, which nothing shows through.
    const auto middle = tile->insetBy(tile->width() / 4, tile->height() / 4);
    EXPECT_TRUE(sameIn(screenPicture(), pictureOfIcon(*tile), middle)) << "the tile does not show the program's icon";

    const auto elsewhere = visiblePoint([](const platform::SimulatedWindow& window) { return !window.isOwnWindow(); });
    ASSERT_TRUE(elsewhere);
    mouse.click(*elsewhere);
    ASSERT_FALSE(application.isActive());
    mouse.click(tile->center());
    EXPECT_TRUE(application.isActive());
    EXPECT_TRUE(mainWindowIsShown());
}

}  // namespace
}  // namespace tallowmere::testing
