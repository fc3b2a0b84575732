/*
 * Tests of the simulated screen arrangement, starting from the fixture's single 1440 × 900 primary
 * screen. Points convert between bottom-left screen space and top-left AX space through the
 * primary screen's height, and visible frames lose the menu bar and Dock on the primary only.
 * Adding, reconfiguring and removing screens each post a change notification, and removing the
 * primary moves the origin to the screen left. Mirroring goes through a begin/configure/complete
 * transaction that applies nothing until completed and has one-shot failure hooks. Windows on a
 * screen that mirrors or is unplugged move onto the remaining screen.
 */
#include "platform/desktop/screen_arrangement.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

using platform::AXPoint;
using platform::AXRect;
using platform::ScreenPoint;
using platform::ScreenRect;

class ScreenArrangementTest : public SimulatedDesktopTest {
  protected:
    // Shorthand for the arrangement owned by the fixture's desktop.
    platform::ScreenArrangement& screens() { return desktop.screens(); }
};

// AX y is the primary height minus screen y, whichever screen the point is on: {2000, 1080} gives
// 900 − 1080 = −180, and {100, 1700} gives 900 − 1700 = −800.
TEST_F(ScreenArrangementTest, ConvertsThroughThePrimaryHeightOnEveryScreen) {
    // A 1920 × 1080 screen to the right, and one above the primary.
    setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false});
    setup.addScreen({.frame = {0, 900, 1440, 900}, .isBuiltIn = false});
    struct Case {
        const char* where;
        ScreenPoint screen;
        AXPoint ax;
    } cases[] = {
        {"primary top-left", {0, 900}, {0, 0}},
        {"primary bottom-left", {0, 0}, {0, 900}},
        {"right screen's top, above the primary's", {2000, 1080}, {2000, -180}},
        {"right screen's bottom", {3000, 0}, {3000, 900}},
        {"screen above", {100, 1700}, {100, -800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(screens().toAX(c.screen), c.ax);
        EXPECT_EQ(screens().toScreen(c.ax), c.screen);
    }
    // Rectangles flip on their top edge: a window hanging over the top of
    // the screen above has a negative AX y.
    EXPECT_EQ(screens().toAX(ScreenRect{100, 1000, 300, 200}), (AXRect{100, -300, 300, 200}));
    EXPECT_EQ(screens().toScreen(AXRect{100, -300, 300, 200}), (ScreenRect{100, 1000, 300, 200}));
    EXPECT_EQ(screens().primaryHeight(), 900);
}

// The primary's menu bar takes 24 points off the top (900 − 24 = 876): a bottom Dock of 70 gives y
// 70 and height 900 − 24 − 70 = 806, and a side Dock of 60 cuts the width to 1380.
TEST_F(ScreenArrangementTest, VisibleFrameLeavesOutTheMenuBarAndTheDock) {
    auto secondary = setup.addScreen({.frame = {1440, 0, 1920, 1080}});
    struct Case {
        platform::DockPlacement dock;
        ScreenRect visible;
    } cases[] = {
        {{platform::DockEdge::bottom, 0}, {0, 0, 1440, 876}},
        {{platform::DockEdge::bottom, 70}, {0, 70, 1440, 806}},
        {{platform::DockEdge::left, 60}, {60, 0, 1380, 876}},
        {{platform::DockEdge::right, 60}, {0, 0, 1380, 876}},
    };
    for (const Case& c : cases) {
        screens().setDock(c.dock);
        EXPECT_EQ(screens().primaryScreen()->visibleFrame(), c.visible);
        // The menu bar and the Dock live on the primary screen only.
        EXPECT_EQ(secondary->visibleFrame(), secondary->frame());
    }
}

TEST_F(ScreenArrangementTest, ChangesArePostedAndRemovingThePrimaryMovesTheOrigin) {
    // The observer counts every change posted for any sender; the three changes below are one add,
    // one reconfigure and one removal.
    int posted = 0;
    context().notificationCenter().addObserver(
        platform::ScreenArrangement::didChangeScreenParametersNotification, nullptr,
        [&](const platform::Notification&) { ++posted; });
    auto right = setup.addScreen({.frame = {1440, 100, 1920, 1080}});
    ASSERT_TRUE(screens().reconfigure(right, {1440, 100, 2560, 1440}, 1.0));
    screens().removeScreen(screens().primaryScreen());
    EXPECT_EQ(posted, 3);
    // The remaining screen is the primary now, and screen space starts at it.
    EXPECT_EQ(screens().primaryScreen(), right);
    // The right screen, at 1440, 100 before, is moved to 0, 0 once it is the only and primary
    // screen.
    EXPECT_EQ(right->frame(), (ScreenRect{0, 0, 2560, 1440}));
    EXPECT_EQ(right->backingScaleFactor(), 1.0);
    EXPECT_EQ(screens().primaryHeight(), 1440);
}

TEST_F(ScreenArrangementTest, RefusesScreensThatCannotExist) {
    // A zero-width screen is refused, as is a second screen using the primary's display ID.
    EXPECT_FALSE(screens().addScreen({.frame = {1440, 0, 0, 900}}));
    EXPECT_FALSE(screens().addScreen(
        {.frame = {1440, 0, 800, 600}, .displayID = screens().primaryScreen()->displayID()}));
    // Moving the primary off the origin is refused, and none of the three refusals adds a screen.
    EXPECT_FALSE(screens().reconfigure(screens().primaryScreen(), {10, 0, 1440, 900}));
    EXPECT_EQ(screens().screens().size(), 1u);
}

TEST_F(ScreenArrangementTest, MainScreenIsTheKeyWindowsScreen) {
    auto right = setup.addScreen({.frame = {1440, 0, 1920, 1080}});
    // With no other application's key window elsewhere, the main screen is the primary.
    EXPECT_EQ(screens().mainScreen(), screens().primaryScreen());
    // Another application's focused window on the right screen, frontmost.
    setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                         {.title = "Notes", .frame = {1600, 100, 800, 600}});
    EXPECT_EQ(screens().mainScreen(), right);
}

// The third screen cannot mirror, so a configuration that tries it fails at that step.
TEST_F(ScreenArrangementTest, MirroringChangesEveryDisplayOrNone) {
    auto second = setup.addScreen({.frame = {1440, 0, 1920, 1080}});
    auto third = setup.addScreen({.frame = {3360, 0, 1920, 1080}, .supportsMirroring = false});
    const auto main = screens().primaryScreen()->displayID();

    auto configuration = screens().beginConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_TRUE(configuration->configureMirror(second->displayID(), main));
    // Configuration steps are not applied until completeConfiguration, so dropping the
    // configuration after a failed step leaves the second screen unmirrored.
    EXPECT_FALSE(configuration->configureMirror(third->displayID(), main));
    // The caller cancels after the failed step: nothing changed.
    EXPECT_FALSE(second->isMirrored());

    configuration = screens().beginConfiguration();
    ASSERT_TRUE(configuration);
    ASSERT_TRUE(configuration->configureMirror(second->displayID(), main));
    ASSERT_TRUE(screens().completeConfiguration(std::move(*configuration)));
    EXPECT_EQ(second->mirrorSource(), main);
    // A mirrored display leaves the list of screens, which keeps the primary and the third, but
    // stays among the three online displays.
    EXPECT_EQ(screens().screens().size(), 2u) << "a mirrored display shares the main screen";
    EXPECT_EQ(screens().onlineDisplays().size(), 3u);

    // The failure hooks act once: the next beginConfiguration succeeds.
    screens().failNextBeginConfiguration();
    EXPECT_FALSE(screens().beginConfiguration());
    configuration = screens().beginConfiguration();
    // A mirror source of 0 asks to stop mirroring; because completion fails, the second screen
    // stays mirrored.
    ASSERT_TRUE(configuration->configureMirror(second->displayID(), 0));
    screens().failNextCompleteConfiguration();
    EXPECT_FALSE(screens().completeConfiguration(std::move(*configuration)));
    EXPECT_TRUE(second->isMirrored());
}


// A screen that starts mirroring or goes away hands its windows to the one
// left: at the same distance from its top-left corner, whole as far as the
// window's sizes allow. Windows whose title bar a screen still shows stay.
TEST_F(ScreenArrangementTest, TheWindowsOfAScreenThatGoesComeOntoTheOneLeft) {
    // The upper screen's visible top is at AX −1055 and its left at −240; a window keeps its
    // offset from that corner and lands at the same offset from the primary's visible corner (0,
    // 24). For {100, −900}: x 100 + 240 = 340, y −900 + 1055 + 24 = 179. A window larger than 1440
    // × 876 is shrunk to that size at 0, 24, never below its minimum size, and not at all when
    // fixed in size. A window whose title bar the primary still shows only comes down below the
    // menu bar, keeping its x.
    struct Case {
        const char* what;
        platform::WindowSpec spec;
        AXRect expected;
    } cases[] = {
        {"whole on the upper screen", {.frame = {100, -900, 900, 600}}, {340, 179, 900, 600}},
        {"larger than the screen left", {.frame = {-200, -1000, 1800, 950}}, {0, 24, 1440, 876}},
        {"with a minimum size wider than it", {.frame = {-200, -1000, 1800, 950}, .minSize = platform::Size{1600, 400}},
         {0, 24, 1600, 876}},
        {"of a fixed size", {.frame = {-200, -1000, 1800, 950}, .resizable = false}, {0, 24, 1800, 950}},
        {"mostly on the screen left, its title bar up", {.frame = {100, -100, 400, 300}}, {100, 24, 400, 300}},
        {"on the screen left", {.frame = {100, 10, 400, 300}}, {100, 10, 400, 300}},
        {"off every screen already", {.frame = {3000, 100, 400, 300}}, {3000, 100, 400, 300}},
    };
    struct Change {
        const char* what;
        std::function<void(const std::shared_ptr<platform::Screen>&)> apply;
    } changes[] = {
        {"mirroring the primary",
         [&](const std::shared_ptr<platform::Screen>& upper) {
             auto configuration = screens().beginConfiguration();
             ASSERT_TRUE(configuration);
             ASSERT_TRUE(configuration->configureMirror(upper->displayID(), screens().primaryScreen()->displayID()));
             ASSERT_TRUE(screens().completeConfiguration(std::move(*configuration)));
         }},
        {"unplugged", [&](const std::shared_ptr<platform::Screen>& upper) { screens().removeScreen(upper); }},
    };
    // Each change gets an application with its own name, so the windows checked are the ones just
    // made and not those of the previous change.
    int run = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        auto upper = setup.addScreen({.frame = {-240, 900, 1920, 1080},
                                      .isBuiltIn = false,
                                      .visibleFrame = ScreenRect{-240, 900, 1920, 1055}});
        ASSERT_TRUE(upper);
        const std::string name = "Editor" + std::to_string(++run);
        auto app = setup.addApplication({.bundleIdentifier = "com.example." + name, .name = name});
        ASSERT_TRUE(app);
        std::vector<std::shared_ptr<platform::SimulatedWindow>> windows;
        for (const Case& c : cases) windows.push_back(app->addWindow(c.spec));
        change.apply(upper);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(windows[i]->axFrame(), cases[i].expected);
        }
        // Removing the upper screen again lets the next change add it afresh alongside the primary
        // alone.
        screens().removeScreen(upper);
    }
}

}  // namespace
}  // namespace tallowmere::testing
