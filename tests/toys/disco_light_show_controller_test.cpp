/*
 * Drives the shared DiscoLightShowController on the simulated desktop of DesktopTest, using its
 * mouse, keyboard and clock. It checks where the launchers sit, how single clicks stop one screen
 * at a time or restart all of them, that a double click closes everything, how far the lights turn
 * after a stalled frame, the thirty-second and key-press endings, a launcher with no picture, and
 * the disco-ball buddy. Single clicks only act after the double-click interval, so the helpers
 * advance the clock past it. The show's state is followed through its panel maps, timer flags and
 * the global count of local event monitors.
 */
#include <memory>

#include "platform/gfx/cairo_canvas.h"
#include "platform/system/bundle.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"
#include "toys/disco_light_show_controller.h"
#include "toys/fly_simulation_controller.h"
#include "toys/fly_sprite_view.h"
#include "toys/toy_random.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;

class DiscoLightShowTest : public DesktopTest {
protected:
    // Every test reaches the controller through shared().
    DiscoLightShowController& disco() { return DiscoLightShowController::shared(); }
    // at() throws if there are fewer launchers than the index.
    ScreenPoint launcher(std::size_t index) { return disco().launcherPanels().at(index)->frame().center(); }
    // The second screen starts at x = 1440, to the right of a first screen 1440 wide.
    void addSecondScreen() { ASSERT_TRUE(setup.addScreen({.frame = {1440, 0, 1920, 1080}, .isBuiltIn = false})); }
    // A click, then the wait that tells it from a double click.
    void clickLauncher(std::size_t index) {
        mouse.click(launcher(index));
        // The extra 0.05 s lets the click settle as a single click.
        advance(desktop.doubleClickInterval() + 0.05);
    }
    // Used to check that a running show holds exactly one key monitor.
    std::size_t keyMonitors() { return platform::EventMonitors::shared().localMonitorCount(); }
    // Lets `seconds` pass while the main queue is busy elsewhere, so the
    // next frame comes late.
    void stall(double seconds) {
        // With no scheduler, time passes without queued timers firing. Reattaching it and draining
        // the queue then delivers the animation frame half a second late.
        clock().setScheduler(nullptr);
        advance(seconds);
        clock().setScheduler(&context().mainQueue());
        runUntilIdle();
    }
    // How many sampled pixels of the launcher on the first screen are not clear.
    int paintedLauncherPixels() {
        const auto& panel = *disco().launcherPanels().front();
        auto made = platform::CairoCanvas::make(panel.frame().size, 1);
        if (!made.ok()) return -1;
        auto& canvas = **made;
        canvas.translate(-panel.frame().minX(), -panel.frame().minY());
        platform::ScreenSnapshot::drawOwnWindow(canvas, panel);
        const auto bitmap = canvas.bitmap();
        int painted = 0;
        for (int y = 0; y < bitmap.pixelsHigh(); y += 3) {
            for (int x = 0; x < bitmap.pixelsWide(); x += 3) painted += bitmap.pixel(x, y).alpha > 0 ? 1 : 0;
        }
        return painted;
    }
};

TEST_F(DiscoLightShowTest, LaunchersSitAtTheTopCentreOfEveryScreen) {
    addSecondScreen();
    disco().presentLauncher();
    ASSERT_EQ(disco().launcherPanels().size(), 2u);
    const auto screens = desktop.screens().screens();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto visible = screens[i]->visibleFrame();
        const auto& panel = *disco().launcherPanels()[i];
        // 126 × 126, centred horizontally (midX − 63). Its top edge lies 138 − 126 = 12 points
        // below the visible frame's maxY.
        EXPECT_EQ(panel.frame(), (platform::ScreenRect{visible.midX() - 63, visible.maxY() - 138, 126, 126}));
        EXPECT_EQ(panel.level(), DiscoLightShowController::launcherLevel);
    }
}

TEST_F(DiscoLightShowTest, ClicksStopOneScreenAtATimeThenTheWholeShow) {
    addSecondScreen();
    disco().presentLauncher();
    const std::size_t monitorsBefore = keyMonitors();
    clickLauncher(0);
    // One click on screen A's launcher starts both screens and adds one key monitor.
    ASSERT_EQ(disco().lightShowPanels().size(), 2u) << "one click starts every screen";
    EXPECT_TRUE(disco().hasAnimationTimer());
    EXPECT_EQ(keyMonitors(), monitorsBefore + 1);
    // Light-show panels are keyed by display ID, so B's ID tells which screen is still lit.
    const auto screenB = desktop.screens().screens()[1]->displayID();

    clickLauncher(0);
    ASSERT_EQ(disco().lightShowPanels().size(), 1u);
    EXPECT_TRUE(disco().lightShowPanels().contains(screenB)) << "only A's light went out";
    EXPECT_TRUE(disco().hasAnimationTimer());
    // A's launcher is dark now, so its click restarts every screen instead of stopping anything.
    clickLauncher(0);
    EXPECT_EQ(disco().lightShowPanels().size(), 2u) << "a dark screen's launcher starts every screen again";
    EXPECT_EQ(keyMonitors(), monitorsBefore + 1) << "the restart keeps one key monitor";

    // Stopping A and then B ends the whole show, its timer and its monitor, yet both launchers
    // remain.
    clickLauncher(0);
    clickLauncher(1);
    EXPECT_FALSE(disco().isRunning());
    EXPECT_FALSE(disco().hasAnimationTimer());
    EXPECT_FALSE(disco().hasKeyMonitor());
    EXPECT_EQ(keyMonitors(), monitorsBefore);
    EXPECT_EQ(disco().launcherPanels().size(), 2u) << "the launchers stay";
}

TEST_F(DiscoLightShowTest, ADoubleClickClosesEverythingWithoutStartingTheShow) {
    disco().presentLauncher();
    mouse.doubleClick(launcher(0));
    // Two seconds is well past the interval, so a delayed first click would have started the show
    // by now.
    advance(2);
    EXPECT_FALSE(disco().isRunning()) << "the first click of a double click started the show";
    EXPECT_TRUE(disco().launcherPanels().empty());
}

TEST_F(DiscoLightShowTest, ALateFrameTurnsTheLightsOnlyATenthOfASecondsWorth) {
    // Runs with full motion and with reduced motion on the same shared controller.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        desktop.setAccessibilityDisplayShouldReduceMotion(reduce);
        disco().startLightShow();
        advance(DiscoLightShowController::frameInterval);
        const double before = disco().rotation();
        // One frame interval must already have turned the lights.
        EXPECT_GT(before, 0.0);
        stall(0.5);
        // However long the stall, the catch-up is a tenth of a second's turn: 0.054 with full
        // motion, and 0.0108, a fifth of that, with reduced motion.
        EXPECT_NEAR(disco().rotation() - before, reduce ? 0.0108 : 0.054, 1e-9);
        // Stopping here lets the second case start from a fresh show.
        disco().stopLightShow();
    }
}

TEST_F(DiscoLightShowTest, TheShowEndsByItselfAfterThirtySecondsOrOnEscape) {
    disco().startLightShow();
    EXPECT_EQ(disco().launcherPanels().size(), 1u) << "starting shows the launchers first";
    // At 29.9 s the show still runs. At 30.1 s it has stopped and dropped its monitor and timer.
    advance(29.9);
    EXPECT_TRUE(disco().isRunning());
    EXPECT_NEAR(disco().animationElapsed(), 29.9, 0.05);
    advance(0.2);
    EXPECT_FALSE(disco().isRunning());
    EXPECT_FALSE(disco().hasKeyMonitor());
    EXPECT_FALSE(disco().hasAnimationTimer());

    disco().startLightShow();
    // The key press alone ends the show, with no time advanced.
    keyboard.press(std::uint16_t{53});
    EXPECT_FALSE(disco().isRunning());
    EXPECT_FALSE(disco().hasAnimationTimer());
}

TEST_F(DiscoLightShowTest, WithoutItsPictureTheLauncherIsClearButTakesClicks) {
    disco().presentLauncher();
    EXPECT_GT(paintedLauncherPixels(), 100) << "the disco ball should show";
    // With the resource removed, presenting again repaints the launcher fully clear, yet the panel
    // still takes clicks.
    platform::Bundle::main().setResource("WorkBuddyDiscoBall", "png", std::nullopt);
    disco().presentLauncher();
    EXPECT_EQ(paintedLauncherPixels(), 0);
    clickLauncher(0);
    EXPECT_TRUE(disco().isRunning());
}

TEST_F(DiscoLightShowTest, TheDiscoBallBuddyStartsTheShowOrLeavesWithADoubleClick) {
    // A fixed seed makes the random parts of the run repeat.
    ToyRandom::shared().seed(3);
    auto ball = FlySimulationController::shared().makeFly(FlySpriteView::discoBallType, 0, 0, 1.0);
    // Resting far into the future keeps the ball under the pointer.
    ball->restingUntil = 1e9;
    mouse.click(ball->window->frame().center());
    EXPECT_FALSE(disco().isRunning()) << "the show waits out the double-click interval";
    advance(desktop.doubleClickInterval() + 0.05);
    EXPECT_TRUE(disco().isRunning());
    EXPECT_FALSE(ball->view->isKilled()) << "the disco ball is never squashed";

    bool removed = false;
    // The callback records when the ball is removed. The double click takes it away and also
    // closes the show and the launchers.
    ball->view->onKilled = [&] { removed = true; };
    mouse.doubleClick(ball->window->frame().center());
    advance(1);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(disco().isRunning());
    EXPECT_TRUE(disco().launcherPanels().empty());
}

}  // namespace
}  // namespace tallowmere::testing
