// The Dock as a person clicks it: a tile brings its application forward and
// asks it to reopen; the rest of the Dock takes the press and does nothing;
// what covers the Dock, or a Dock out of sight, leaves the press alone.
#include "platform/desktop/dock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/desktop/running_application.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_server.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;

// Each test starts with a 64-point Dock on the bottom edge and the editor frontmost with a wide
// Notes window. The player has no windows, and its reopen requests are counted.
class DockTest : public SimulatedDesktopTest {
protected:
    void SetUp() override {
        desktop.screens().setDock({.edge = platform::DockEdge::bottom, .size = 64});
        editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = {100, 500, 1200, 390}});
        player = setup.addApplication({.bundleIdentifier = "com.example.player", .name = "Player"});
        ASSERT_TRUE(editor && player);
        // Cases read the change in this counter, not its value, so reopens from one case do not
        // carry into the next.
        player->onReopen = [this](platform::SimulatedApplication&) { ++reopened; };
    }
    // Finds the application by pointer identity in the current layout and returns its tile. With
    // no layout or no tile, it records a failure and returns an empty rect so the test can go on.
    ScreenRect tileOf(const platform::SimulatedApplication& app) {
        const auto dock = desktop.dock().layout();
        for (std::size_t i = 0; dock && i < dock->applications.size(); ++i) {
            if (dock->applications[i].get() == &app) return dock->tileFrame(i);
        }
        ADD_FAILURE() << app.name() << " has no tile";
        return {};
    }

    // The presses the editor received.
    long pressesReceived() const {
        // Counts only left-button presses, so moves and releases that reach the editor do not
        // count as the press getting through.
        const auto& events = editor->application()->receivedEvents();
        return std::count_if(events.begin(), events.end(),
                             [](const auto& event) { return event.type == platform::EventType::leftMouseDown; });
    }

    std::shared_ptr<platform::SimulatedWindow> editor;
    std::shared_ptr<platform::SimulatedApplication> player;
    int reopened = 0;
};

TEST_F(DockTest, ATileBringsItsApplicationForwardAndTheRestOfTheDockTakesThePress) {
    const ScreenRect tile = tileOf(*player);
    const ScreenRect strip = desktop.dock().layout()->strip;
    // Screen y starts at the bottom, so a bottom Dock's strip begins at 0 and is as tall as the
    // Dock's size.
    EXPECT_EQ(strip.minY(), 0);
    EXPECT_EQ(strip.height(), 64);
    EXPECT_TRUE(strip.contains(tile));
    // Set by the fourth case and ordered out by the fifth, which relies on the cases running in
    // order.
    std::optional<int> cover;
    struct Case {
        const char* what;
        std::function<void()> before;
        ScreenPoint press, release;
        int reopens;
        bool playerInFront;
        bool reachesBelow;  // the press goes on to the editor's window under the Dock
    } cases[] = {
        {"a click on the player's tile", [] {}, tile.center(), tile.center(), 1, true, false},
        {"a press on the tile let go beside it", [] {}, tile.center(), {tile.maxX() + 40, tile.midY()}, 0, false, false},
        {"a click on the Dock beside the tiles", [] {}, {strip.minX() + 2, strip.midY()}, {strip.minX() + 2, strip.midY()},
         0, false, false},
        {"a click on the tile under a window above the Dock",
         [&] {
             // A pop-up-menu-level window reaches from 10 points left of the tile to 190 past it,
             // and from y 0 to 100. It covers the 48-point tile and the whole 64-point strip above
             // it.
             cover = desktop.windowServer().registerOwnWindow({.frame = {tile.minX() - 10, 0, 200, 100},
                                                               .title = "Sign",
                                                               .level = platform::WindowLevel::popUpMenu,
                                                               .visible = true});
         },
         tile.center(), tile.center(), 0, false, false},
        {"a click on the tile of a Dock out of sight",
         [&] {
             // The cover is ordered out first, so only the hidden Dock is left in the way. The
             // editor's window, at AX y 500 and 390 high, reaches down to screen y 900 - 500 - 390
             // = 10, under the strip, so the press falls through to it.
             desktop.windowServer().orderOwnWindow(*cover, platform::WindowOrderingMode::out);
             desktop.dock().isHidden = [] { return true; };
         },
         tile.center(), tile.center(), 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)desktop.activate(*editor->application());
        c.before();
        const int reopenedBefore = reopened;
        const auto receivedBefore = pressesReceived();
        mouse.moveTo(c.press);
        mouse.press();
        mouse.moveTo(c.release);
        mouse.release();
        EXPECT_EQ(reopened - reopenedBefore, c.reopens);
        EXPECT_EQ(desktop.frontmostApplication() == player, c.playerInFront);
        EXPECT_EQ(pressesReceived() > receivedBefore, c.reachesBelow);
    }
}

// Along a side the tiles run down from the top of the strip, which stands in
// the middle of the screen's height; along the bottom from the left.
TEST_F(DockTest, TheTilesRunAlongTheEdgeTheDockIsOn) {
    struct Case {
        platform::DockEdge edge;
        double stripX;
        bool across;
    } cases[] = {{platform::DockEdge::left, 0, false}, {platform::DockEdge::right, 1440 - 64, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stripX);
        desktop.screens().setDock({.edge = c.edge, .size = 64});
        const auto dock = desktop.dock().layout();
        ASSERT_TRUE(dock);
        // For example, two applications give 2 * 56 + 8 = 120 points: each 48-point tile with an
        // 8-point gap, plus one more gap at the end.
        const double count = static_cast<double>(dock->applications.size());
        ASSERT_GE(count, 2);
        const double length = count * (48 + 8) + 8;
        EXPECT_EQ(dock->across, c.across);
        // A side strip is centred on y 450, half of the 900-point screen, and sits against its
        // edge at x 0 or at 1440 - 64.
        EXPECT_EQ(dock->strip, (ScreenRect{c.stripX, 450 - length / 2, 64, length}));
        // The first tile sits 8 points in from the strip's top and left edges, and each later tile
        // sits 56 points lower.
        EXPECT_EQ(dock->tileFrame(0), (ScreenRect{c.stripX + 8, dock->strip.maxY() - 8 - 48, 48, 48}));
        EXPECT_EQ(dock->tileFrame(1), dock->tileFrame(0).offsetBy(0, -56));
        mouse.click(tileOf(*player).center());
        EXPECT_EQ(desktop.frontmostApplication(), player);
        (void)desktop.activate(*editor->application());
    }
    desktop.screens().setDock({.edge = platform::DockEdge::bottom, .size = 0});
    EXPECT_FALSE(desktop.dock().layout()) << "a Dock of no size";
}

// A background application (a menu-bar helper, an agent) has no tile; the
// others keep theirs, side by side.
TEST_F(DockTest, OnlyApplicationsShownInTheDockHaveATile) {
    // An accessory application runs but is given no tile.
    const auto helper = setup.addApplication({.bundleIdentifier = "com.example.helper",
                                              .name = "Helper",
                                              .activationPolicy = platform::ActivationPolicy::accessory});
    ASSERT_TRUE(helper);
    const auto dock = desktop.dock().layout();
    ASSERT_TRUE(dock);
    EXPECT_EQ(std::count(dock->applications.begin(), dock->applications.end(), helper), 0);
    EXPECT_EQ(std::count(dock->applications.begin(), dock->applications.end(), player), 1);
    const double length = static_cast<double>(dock->applications.size()) * (48 + 8) + 8;
    // The strip's width follows the same 56-points-per-tile formula, so a slot kept for the helper
    // would show as extra width.
    EXPECT_EQ(dock->strip.width(), length) << "a tile kept for the helper";

    // One application left: a strip for its one tile.
    desktop.currentApplication().setActivationPolicy(platform::ActivationPolicy::accessory);
    // Iterates the layout taken earlier and ends every application except the player and the
    // current process, which was made accessory just above.
    for (const auto& app : dock->applications) {
        if (app != player && !app->isCurrentProcess()) app->terminate();
    }
    const auto alone = desktop.dock().layout();
    ASSERT_TRUE(alone);
    ASSERT_EQ(alone->applications.size(), 1u);
    // One tile gives 48 + 8 + 8 = 64 points.
    EXPECT_EQ(alone->strip.width(), 48 + 8 + 8);
}

}  // namespace
}  // namespace tallowmere::testing
