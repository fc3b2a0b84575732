/*
 * Drives InputController through the simulated desktop fixture. A trackpad, a mouse and a keyboard
 * send events into the event monitors the controller installs, and the tests read back the editor
 * window's frame, the preview overlay, the mouse palette, the quick-launch panel, the selection
 * bar and the status texts passed to onAction. The fixture sets the controller's switches before
 * calling the update methods that install monitors, and tests that change those switches call the
 * updates again. Placements are compared in Accessibility space, where y runs down from the top of
 * the 1440 × 900 screen, while mouse positions are screen points with y up. Timers run only
 * through advance and runUntilIdle.
 */
#include "windows/input_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "localization/interface_language.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/event_monitors.h"
#include "quicklaunch/quick_launch_panel.h"
#include "selection/selvane_exclusions.h"
#include "selection/selvane_selection_bar.h"
#include "support/desktop/desktop_fixture.h"
#include "windows/dial_geometry.h"
#include "support/geometry_printing.h"
#include "windows/mouse_snap_palette.h"
#include "windows/screen_geometry.h"
#include "windows/snap_engine.h"
#include "windows/snap_preview_overlay.h"
#include "windows/swipe_classifier.h"

namespace tallowmere {
namespace {

using platform::AXRect;
using platform::EventPhase;
using platform::ScreenPoint;
using testing::SwipeDirection;
using testing::SwipeOptions;

// The placements on the fixture's 1440 × 900 screen, whose visible frame
// is (0, 24) 1440 × 876 in Accessibility space.
constexpr AXRect topHalf{0, 24, 1440, 438};
// The bottom half starts at 24 + 438 = 462, splitting the visible height of 876 in two; the
// quarters use the same rows with x split at 720.
constexpr AXRect bottomHalf{0, 462, 1440, 438};
constexpr AXRect leftHalf{0, 24, 720, 876};
constexpr AXRect rightHalf{720, 24, 720, 876};
constexpr AXRect topLeftQuarter{0, 24, 720, 438};
constexpr AXRect topRightQuarter{720, 24, 720, 438};
constexpr AXRect bottomLeftQuarter{0, 462, 720, 438};
constexpr AXRect bottomRightQuarter{720, 462, 720, 438};
// The visible frame under the 24-pt menu bar, not the full 900-pt height.
constexpr AXRect wholeScreen{0, 24, 1440, 876};
// Each test starts with the editor here, and looping tests reset it before every case, so frames
// are compared against a known starting point.
constexpr AXRect editorFrame{200, 150, 600, 400};

// A person at the Mac with the input controller switched on as the main
// window hands it over, and another application's window in front.
class InputControllerTest : public testing::DesktopTest {
protected:
    InputControllerTest() {
        // Access is granted before the controller is made; a later test withdraws it to show that
        // nothing is placed without it.
        setup.grantAccessibility();
        // The person does not act in the first moments after start-up.
        advance(2);
        // A fresh SnapEngine, a null second argument, and the shared bar that the tests inspect
        // through the bar member.
        controller = InputController::make(std::make_shared<SnapEngine>(), nullptr, bar);
        // Every status text is kept in order, so tests read actions.front() for the first and
        // actions.back() for the latest.
        controller->onAction = [this](const std::string& text) { actions.push_back(text); };
        controller->gestureEnabled = true;
        controller->mouseEnabled = true;
        controller->quickLaunchEnabled = true;
        // The switches are set before these calls because the monitors installed follow them. The
        // editor is added afterwards as the front window.
        controller->updateGestureMonitor();
        controller->updateMouseMonitor();
        editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = editorFrame});
    }

    // Puts the pointer on the editor's title bar, 10 pt below its top.
    void pointAtTitleBar() { mouse.moveTo(mouse.titleBarPoint(*editor)); }
    // Counts exact matches, so a placement reported twice counts as 2.
    std::size_t actionCount(const std::string& text) const {
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), text));
    }
    // Reads the panel window's visibility, so it is false both after orderOut and before the panel
    // is first shown.
    bool quickLaunchShown() { return controller->quickLaunchPanel().panel()->isVisible(); }

    std::shared_ptr<SelvaneSelectionBar> bar = std::make_shared<SelvaneSelectionBar>();
    std::shared_ptr<InputController> controller;
    std::vector<std::string> actions;
    std::shared_ptr<platform::SimulatedWindow> editor;
};

// --- Switches and monitors -------------------------------------------------------------

TEST_F(InputControllerTest, MonitorsFollowTheSwitchesAndAreNeverDoubled) {
    auto& monitors = platform::EventMonitors::shared();
    // Gesture monitor and the global mouse monitor; the local one beside.
    EXPECT_EQ(monitors.globalMonitorCount(), 2u);
    EXPECT_EQ(monitors.localMonitorCount(), 1u);
    controller->updateGestureMonitor();
    controller->updateMouseMonitor();
    // Calling both updates again must leave the counts unchanged, so each install replaces the
    // controller's earlier monitor rather than adding a second one.
    EXPECT_EQ(monitors.globalMonitorCount(), 2u) << "re-installing removes first";
    EXPECT_EQ(monitors.localMonitorCount(), 1u);

    // The three switches that need mouse monitors are cleared together; the loop then shows that
    // any one of them alone brings the monitors back.
    controller->mouseEnabled = controller->quickLaunchEnabled = controller->selvaneEnabled = false;
    controller->updateMouseMonitor();
    EXPECT_FALSE(controller->hasMouseMonitors());
    EXPECT_EQ(monitors.localMonitorCount(), 0u);
    struct Case {
        const char* which;
        // A pointer to a bool member of InputController, applied with .* so one loop can flip each
        // switch on the same controller.
        bool InputController::*flag;
    } cases[] = {{"mouse", &InputController::mouseEnabled},
                 {"quick launch", &InputController::quickLaunchEnabled},
                 {"selection bar", &InputController::selvaneEnabled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        (*controller).*c.flag = true;
        controller->updateMouseMonitor();
        EXPECT_TRUE(controller->hasMouseMonitors());
        (*controller).*c.flag = false;
        controller->updateMouseMonitor();
        EXPECT_FALSE(controller->hasMouseMonitors());
    }

    controller->gestureEnabled = false;
    controller->updateGestureMonitor();
    // With the mouse monitors already off, turning gestures off leaves no global monitor at all.
    EXPECT_EQ(monitors.globalMonitorCount(), 0u);
    pointAtTitleBar();
    trackpad.swipe(SwipeDirection::right, 60);
    EXPECT_EQ(editor->frame(), editorFrame) << "a swipe with gestures off does nothing";
}

TEST_F(InputControllerTest, ReinstallingTheScrollMonitorDiscardsASwipeInProgress) {
    pointAtTitleBar();
    // The swipe stops without an end phase, leaving the controller mid-gesture with its preview
    // showing.
    trackpad.swipe(SwipeDirection::right, 60, {.finish = EventPhase::none});
    ASSERT_TRUE(controller->previewOverlay().isVisible());
    // Reinstalling the gesture monitor mid-swipe drops the gesture state and hides the preview.
    controller->updateGestureMonitor();
    EXPECT_FALSE(controller->isSwiping());
    EXPECT_FALSE(controller->previewOverlay().isVisible());
    // A late end phase then finds no gesture to finish, so the window stays where it was.
    trackpad.scroll(0, 0, EventPhase::ended);
    EXPECT_EQ(editor->frame(), editorFrame);
}

// --- Swipes ----------------------------------------------------------------------------------

TEST_F(InputControllerTest, ASwipeOnATitleBarPreviewsThenPlacesTheWindow) {
    struct Case {
        SwipeDirection direction;
        SwipeOptions options;
        SnapTarget target;
        AXRect frame;
    } cases[] = {
        {SwipeDirection::up, {}, SnapTarget::top, topHalf},
        {SwipeDirection::down, {}, SnapTarget::bottom, bottomHalf},
        {SwipeDirection::left, {}, SnapTarget::left, leftHalf},
        {SwipeDirection::right, {}, SnapTarget::right, rightHalf},
        {SwipeDirection::upLeft, {}, SnapTarget::topLeft, topLeftQuarter},
        {SwipeDirection::upRight, {}, SnapTarget::topRight, topRightQuarter},
        {SwipeDirection::downLeft, {}, SnapTarget::bottomLeft, bottomLeftQuarter},
        {SwipeDirection::downRight, {}, SnapTarget::bottomRight, bottomRightQuarter},
        // The person's classic scrolling setting gives the same placements.
        {SwipeDirection::up, {.naturalScrolling = false}, SnapTarget::top, topHalf},
        {SwipeDirection::left, {.naturalScrolling = false}, SnapTarget::left, leftHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.target));
        editor->setFrame(editorFrame);
        actions.clear();
        pointAtTitleBar();
        // The swipe is sent open, without an end phase, so the preview and the status text can be
        // checked before anything moves.
        SwipeOptions open = c.options;
        open.finish = EventPhase::none;
        trackpad.swipe(c.direction, 60, open);
        runUntilIdle();
        EXPECT_EQ(controller->gestureTarget(), c.target);
        ASSERT_TRUE(controller->previewOverlay().isVisible());
        // The overlay window's frame is in screen space and is converted to Accessibility space to
        // compare with the constants.
        EXPECT_EQ(ScreenGeometry::toAccessibility(controller->previewOverlay().overlayWindow()->frame()), c.frame);
        EXPECT_EQ(editor->frame(), editorFrame) << "nothing moves before the fingers lift";
        ASSERT_FALSE(actions.empty());
        // The preview status is the localised template filled in with the target's title.
        EXPECT_EQ(actions.back(), platform::formatTemplate(L("预览：%@，松开触控板确认"), title(c.target)));

        // The ending scroll carries the case's options too, so a classic-scrolling case stays
        // classic from start to end.
        trackpad.scroll(0, 0, EventPhase::ended, EventPhase::none, c.options);
        runUntilIdle();
        EXPECT_EQ(editor->frame(), c.frame);
        EXPECT_FALSE(controller->previewOverlay().isVisible());
        // After lift-off the latest status changes from the preview text to the gesture report for
        // the same target.
        EXPECT_EQ(actions.back(), "手势：" + title(c.target));
    }
}

TEST_F(InputControllerTest, KeepingOnSwipingUpMaximises) {
    pointAtTitleBar();
    // Two steps 0.2 s apart cover 40 pt, fast enough for the classifier to choose the top half.
    trackpad.swipe(SwipeDirection::up, 40, {.steps = 2, .stepInterval = 0.2, .finish = EventPhase::none});
    EXPECT_EQ(controller->gestureTarget(), SnapTarget::top) << "a quick swipe up is the top half";
    advance(0.4);
    // After 0.4 s more and 5 pt further the target becomes maximize; the classifier table at the
    // end gives top for 40 pt at 0.5 s and maximize at 0.7 s.
    trackpad.scroll(0, 5, EventPhase::changed);
    EXPECT_EQ(controller->gestureTarget(), SnapTarget::maximize) << "still going after 0.7 s";
    trackpad.scroll(0, 0, EventPhase::ended);
    // Maximize fills the visible frame below the menu bar.
    EXPECT_EQ(editor->frame(), wholeScreen);
}

TEST_F(InputControllerTest, SwipesThatMustPlaceNothing) {
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"ends below the threshold",
         [this] { trackpad.swipe(SwipeDirection::right, 20); }},
        {"cancelled by the system",
         [this] {
             trackpad.swipe(SwipeDirection::right, 60, {.finish = EventPhase::cancelled});
         }},
        {"a mouse wheel",
         [this] { trackpad.swipe(SwipeDirection::right, 60, {.preciseDeltas = false}); }},
        {"a wheel notch interrupts a swipe",
         [this] {
             // A wheel notch in the middle of an open swipe ends it, so the end phase that follows
             // has nothing to place.
             trackpad.swipe(SwipeDirection::right, 60, {.finish = EventPhase::none});
             trackpad.wheel(1);
             trackpad.scroll(0, 0, EventPhase::ended);
         }},
        {"starts 50 pt below the window's top",
         [this] {
             // 50 pt below the window's top is outside the title-bar band, whereas pointAtTitleBar
             // uses 10 pt below.
             mouse.moveTo(desktop.screens().toScreen(platform::AXPoint{500, editorFrame.minY() + 50}));
             trackpad.swipe(SwipeDirection::right, 60);
         }},
        {"over the desktop",
         [this] {
             // This screen point lies right of the editor, which spans x 200 to 800, so it is over
             // the desktop.
             mouse.moveTo({1200, 100});
             trackpad.swipe(SwipeDirection::right, 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->setFrame(editorFrame);
        actions.clear();
        pointAtTitleBar();
        c.act();
        runUntilIdle();
        EXPECT_EQ(editor->frame(), editorFrame);
        EXPECT_FALSE(controller->previewOverlay().isVisible());
        EXPECT_FALSE(controller->isSwiping());
        // rfind at position 0 tests for a prefix: no status text starting with the gesture prefix
        // may appear in any case.
        EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                                [](const std::string& text) { return text.rfind("手势", 0) == 0; }),
                  0);
    }
}

TEST_F(InputControllerTest, MomentumAfterLiftOffDoesNotPlaceTwice) {
    // Counts every frame-change notification posted during the swipe and its momentum; the
    // observer is removed before the checks so later changes are not counted.
    int moves = 0;
    auto observer = desktop.notificationCenter().addObserver(platform::Desktop::windowDidChangeFrameNotification,
                                                             nullptr, [&moves](const auto&) { ++moves; });
    pointAtTitleBar();
    // Six momentum steps follow the lift-off and must not start a second placement.
    trackpad.swipe(SwipeDirection::right, 60, {.momentumSteps = 6});
    runUntilIdle();
    desktop.notificationCenter().removeObserver(observer);
    EXPECT_EQ(editor->frame(), rightHalf);
    EXPECT_EQ(actionCount("手势：" + title(SnapTarget::right)), 1u);
    // One placement may post up to three frame changes, setting position, size and position again;
    // more would point to a second placement.
    EXPECT_LE(moves, 3) << "one placement: position, size, position";
}

TEST_F(InputControllerTest, ASwipeThatTurnsBackKeepsItsTargetAndTheClassicDirectionFlipsVertical) {
    pointAtTitleBar();
    trackpad.scroll(0, 0, EventPhase::began);
    // 30 pt right chooses the right half. Moving back 20 leaves a net 10 pt, under the threshold,
    // yet the target chosen earlier holds at the end.
    trackpad.scroll(30, 0, EventPhase::changed);
    trackpad.scroll(-20, 0, EventPhase::changed);
    trackpad.scroll(0, 0, EventPhase::ended);
    EXPECT_EQ(editor->frame(), rightHalf) << "10 pt net is below the threshold; the target stays";

    editor->setFrame(editorFrame);
    // This is the controller's own setting, unlike the swipe helper's naturalScrolling option
    // above: with it off, an upward swipe gives the bottom half.
    controller->naturalDirectionEnabled = false;
    pointAtTitleBar();
    trackpad.swipe(SwipeDirection::up, 40);
    EXPECT_EQ(editor->frame(), bottomHalf);
}

TEST_F(InputControllerTest, AWindowThatRefusesItsPlacementIsReportedAsAFailure) {
    // The editor refuses resizing, so only its size is checked, and the status must report the
    // gesture failure.
    editor->setResizable(false);
    pointAtTitleBar();
    trackpad.swipe(SwipeDirection::left, 60);
    runUntilIdle();
    EXPECT_EQ(editor->frame().size, editorFrame.size);
    EXPECT_EQ(actions.back(), L("手势贴靠失败"));

    // Dragging the title bar to the left edge in 12 steps tries the same placement by mouse and
    // reports the mouse failure.
    mouse.dragTitleBar(*editor, {4, 400}, 12);
    runUntilIdle();
    EXPECT_EQ(actions.back(), L("鼠标贴靠失败"));

    editor->setResizable(true);
    // With Accessibility withdrawn and gestures switched on again, a full swipe still leaves the
    // frame untouched.
    setup.grantAccessibility(false);
    editor->setFrame(editorFrame);
    pointAtTitleBar();
    controller->gestureEnabled = true;
    trackpad.swipe(SwipeDirection::left, 60);
    runUntilIdle();
    EXPECT_EQ(editor->frame(), editorFrame) << "without trust nothing is placed";
}

// --- Title-bar drags --------------------------------------------------------------------

TEST_F(InputControllerTest, DroppingATitleBarOnAPaletteTargetPlacesTheWindowThere) {
    struct Case {
        SnapTarget target;
        AXRect frame;
    } cases[] = {
        {SnapTarget::topLeft, topLeftQuarter},       {SnapTarget::top, topHalf},
        {SnapTarget::topRight, topRightQuarter},     {SnapTarget::left, leftHalf},
        {SnapTarget::maximize, wholeScreen},         {SnapTarget::right, rightHalf},
        {SnapTarget::bottomLeft, bottomLeftQuarter}, {SnapTarget::bottom, bottomHalf},
        {SnapTarget::bottomRight, bottomRightQuarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.target));
        editor->setFrame(editorFrame);
        actions.clear();
        const ScreenPoint grip = mouse.titleBarPoint(*editor);
        mouse.moveTo(grip);
        mouse.press();
        // The drag threshold: 6.9 pt from the press does not open the palette, while 7 pt does.
        mouse.moveTo({grip.x + 6.9, grip.y});
        EXPECT_FALSE(controller->mousePalette().isVisible()) << "6.9 pt is not a drag yet";
        mouse.moveTo({grip.x + 7, grip.y});
        ASSERT_TRUE(controller->mousePalette().isVisible()) << "7 pt is";
        const auto origin = controller->mousePalette().paletteWindow()->frame().origin;
        // The target's point in palette coordinates, from a DialGeometry of the palette's side at
        // scale 1, added to the palette window's origin; the pointer moves there in 4 steps.
        const auto local = DialGeometry({0, 0, MouseSnapPalette::side, MouseSnapPalette::side}, 1).point(c.target);
        mouse.moveTo({origin.x + local.x, origin.y + local.y}, 4);
        EXPECT_EQ(controller->mousePalette().paletteView()->selectedTarget(), c.target);
        EXPECT_TRUE(controller->previewOverlay().isVisible());
        mouse.release();
        runUntilIdle();
        EXPECT_EQ(editor->frame(), c.frame);
        EXPECT_FALSE(controller->mousePalette().isVisible());
        EXPECT_FALSE(controller->previewOverlay().isVisible());
        // The first status is the drag instruction shown when the palette opens; the last names
        // the chosen placement.
        EXPECT_EQ(actions.front(), L("鼠标：拖入旁边的布局选项"));
        EXPECT_EQ(actions.back(), "鼠标：" + title(c.target));
    }
}

TEST_F(InputControllerTest, DraggingToAScreenEdgePreviewsAndSnapsOnRelease) {
    struct Case {
        const char* edge;
        ScreenPoint to;
        AXRect frame;
    } cases[] = {
        {"left", {4, 400}, leftHalf},
        {"right", {1436, 400}, rightHalf},
        {"top, over the menu bar: the upper half", {700, 882}, topHalf},
        {"top-left corner", {6, 880}, topLeftQuarter},
        {"bottom edge", {700, 3}, bottomHalf},
        {"bottom-right corner", {1435, 5}, bottomRightQuarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        editor->setFrame(editorFrame);
        mouse.moveTo(mouse.titleBarPoint(*editor));
        mouse.press();
        // Screen points have y up on the 900-pt screen, so y 882 is 18 below the top, inside the
        // 24-pt menu bar, and y 3 is at the bottom. The 10 steps let the monitors follow the path.
        mouse.moveTo(c.to, 10);
        ASSERT_TRUE(controller->previewOverlay().isVisible());
        EXPECT_EQ(ScreenGeometry::toAccessibility(controller->previewOverlay().overlayWindow()->frame()), c.frame);
        mouse.release();
        // The release places the window at once here, without runUntilIdle.
        EXPECT_EQ(editor->frame(), c.frame);
    }
}

TEST_F(InputControllerTest, AfterThePaletteHidesItselfADropAwayFromTheEdgesLeavesTheWindow) {
    const ScreenPoint grip = mouse.titleBarPoint(*editor);
    mouse.moveTo(grip);
    mouse.press();
    // A 20-pt diagonal move passes the 7-pt drag threshold and opens the palette.
    mouse.moveTo({grip.x + 20, grip.y - 20}, 3);
    ASSERT_TRUE(controller->mousePalette().isVisible());
    // Waits out the palette's hide delay and its fade, with 0.1 s to spare.
    advance(MouseSnapPalette::automaticHideDelay + MouseSnapPalette::automaticHideFade + 0.1);
    EXPECT_FALSE(controller->mousePalette().isVisible());
    mouse.moveTo({grip.x + 100, grip.y - 100}, 3);
    // The frame is read just before release: the window has followed the drag, and the release
    // must leave it there with no status text.
    const auto dropped = editor->frame();
    actions.clear();
    mouse.release();
    runUntilIdle();
    EXPECT_EQ(editor->frame(), dropped);
    EXPECT_TRUE(actions.empty());

    // Edge snapping goes on after the palette has gone.
    mouse.moveTo(mouse.titleBarPoint(*editor));
    mouse.press();
    mouse.moveTo({grip.x + 20, grip.y - 20}, 3);
    // Three seconds let the palette hide again; a drop at x 4 still takes the left half.
    advance(3);
    mouse.moveTo({4, 300}, 5);
    mouse.release();
    EXPECT_EQ(editor->frame(), leftHalf);
}

TEST_F(InputControllerTest, EdgeTargetsDependOnThePointerAlone) {
    auto screen = setup.primaryScreen();
    // Visible frame in Accessibility space: (0, 24) 1440 × 876.
    struct Case {
        const char* where;
        platform::AXPoint pointer;
        std::optional<SnapTarget> target;
    } cases[] = {
        {"12 pt from the left edge", {12, 400}, SnapTarget::left},
        {"12.5 pt from the left edge", {12.5, 400}, std::nullopt},
        {"12 pt from the right edge", {1428, 400}, SnapTarget::right},
        {"near left and top", {10, 30}, SnapTarget::topLeft},
        {"near right and top", {1435, 30}, SnapTarget::topRight},
        {"top away from the sides", {700, 30}, SnapTarget::top},
        {"over the menu bar", {700, 13}, SnapTarget::top},
        {"bottom", {700, 895}, SnapTarget::bottom},
        {"bottom-left", {5, 895}, SnapTarget::bottomLeft},
        {"bottom-right", {1439, 895}, SnapTarget::bottomRight},
        {"middle", {700, 400}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Pointers are given in Accessibility space and converted. 12 pt from a side counts but
        // 12.5 does not. y 30 is 6 below the visible top at 24, y 13 over the menu bar also means
        // top, and y 895 is 5 above the bottom.
        EXPECT_EQ(controller->edgeSnapTarget(ScreenGeometry::toScreen(c.pointer), std::nullopt, screen), c.target);
    }
    controller->edgeSnapEnabled = false;
    // With the edge-snap switch off, even a point 5 pt from the left edge yields nothing.
    EXPECT_EQ(controller->edgeSnapTarget({5, 400}, std::nullopt, screen), std::nullopt);
}

TEST_F(InputControllerTest, TheMainWindowIsDraggedAndSnappedByTheProgram) {
    // Titled with its buttons, as the main window is.
    using Style = platform::WindowStyleMask;
    auto window = platform::Window::make(platform::ScreenRect{300, 200, 500, 400},
                                         Style{Style::titled | Style::closable | Style::miniaturizable});
    window->orderFront();
    // Once it is set as the main window, the controller moves this window itself on a title-bar
    // drag, and it reports no status text for it.
    controller->setMainWindow(window);
    // 200 in from the left and 10 below the top edge, which is maxY in y-up screen space.
    const ScreenPoint grip{window->frame().minX() + 200, window->frame().maxY() - 10};
    mouse.moveTo(grip);
    mouse.press();
    mouse.moveTo({grip.x + 5, grip.y});
    EXPECT_EQ(window->frame().origin, (ScreenPoint{300, 200})) << "under 7 pt nothing moves";
    mouse.moveTo({grip.x + 7, grip.y});
    // Past 7 pt the window follows the full offset, 300 + 7 = 307, not just the distance beyond
    // the threshold.
    EXPECT_EQ(window->frame().origin, (ScreenPoint{307, 200})) << "at 7 pt the window follows";
    mouse.moveTo({grip.x + 50, grip.y - 30}, 2);
    // +50 and −30 move the origin to (350, 170), downward in y-up screen space.
    EXPECT_EQ(window->frame().origin, (ScreenPoint{350, 170}));
    EXPECT_TRUE(controller->mousePalette().isVisible());
    mouse.moveTo({4, 400}, 6);
    EXPECT_TRUE(controller->previewOverlay().isVisible());
    actions.clear();
    mouse.release();
    runUntilIdle();
    // The left half in screen space, x 0 to 720 and y 0 to 876 under the menu bar, is the same
    // rectangle as leftHalf in Accessibility space.
    EXPECT_EQ(window->frame(), (platform::ScreenRect{0, 0, 720, 876}));
    EXPECT_TRUE(actions.empty()) << "no status line for the program's own window";

    // Its buttons' corner is not a grip: the minimise button takes the press.
    mouse.moveTo({window->frame().minX() + 40, window->frame().maxY() - 10});
    // The press is 40 in from the left and 10 below the top; after dragging away and releasing,
    // the frame must still be the left half.
    mouse.press();
    mouse.moveTo({300, 300}, 4);
    mouse.release();
    EXPECT_EQ(window->frame(), (platform::ScreenRect{0, 0, 720, 876}));
}

// --- Menu bar and long press ----------------------------------------------------------------

TEST_F(InputControllerTest, ADoubleClickOnTheEmptyMenuBarOpensQuickLaunch) {
    // A menu title of the front application, found where the hit test says so.
    auto app = setup.addApplication({.bundleIdentifier = "com.example.menus", .name = "Menus", .menuTitles = {"File", "Edit"}});
    ASSERT_TRUE(app);
    desktop.activate(*app);
    std::optional<ScreenPoint> menuTitle;
    // Scans x from 0 to 600 in 4-pt steps at Accessibility y 12, inside the menu bar, for an
    // element whose role is a menu bar item; 888 is the same height in screen points, 900 − 12.
    for (double x = 0; x < 600 && !menuTitle; x += 4) {
        auto hit = platform::AXElement::systemWide().elementAtPosition({x, 12});
        // A failed hit test becomes an empty value, so the role check below simply fails.
        auto role = hit ? hit->attribute(platform::AXAttribute::role) : platform::Result<platform::AXValue>(platform::AXValue());
        if (role && role->asString() && *role->asString() == platform::AXRole::menuBarItem) menuTitle = ScreenPoint{x, 888};
    }
    ASSERT_TRUE(menuTitle) << "no menu title in the menu bar";
    struct Case {
        const char* where;
        ScreenPoint at;
        bool opens;
    } cases[] = {
        {"on a menu title", *menuTitle, false},
        {"on the empty menu bar", {900, 892}, true},
        {"20 pt below the top: the strip is 28 pt high", {900, 880}, true},
        {"26 pt below the top, under the 24 pt menu bar", {900, 874}, true},
        {"29 pt below the top", {900, 871}, false},
        {"on the desktop", {1200, 200}, false},
    };
    // Heights from the top: 892 is 8 and 880 is 20. 874 is 26, past the 24-pt menu bar but inside
    // the 28-pt strip, while 871 is 29 and outside it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        controller->quickLaunchPanel().panel()->orderOut();
        actions.clear();
        mouse.doubleClick(c.at);
        EXPECT_EQ(quickLaunchShown(), c.opens);
        if (c.opens) {
            EXPECT_EQ(actions, std::vector<std::string>{L("已打开快捷启动")});
            const auto frame = controller->quickLaunchPanel().panel()->frame();
            EXPECT_NEAR(frame.midX(), c.at.x, 0.5);
            // The panel is centred on the click to within 0.5 pt, and its top edge stays at least
            // gapBelowPoint below the click.
            EXPECT_LE(frame.maxY(), c.at.y - QuickLaunchPanel::gapBelowPoint + 0.5);
        }
    }
    // The stored switch is off while the controller's own quickLaunchEnabled is still true, so the
    // panel itself declines to open.
    platform::UserDefaults::standard().set("quickLaunchEnabled", false);
    actions.clear();
    mouse.doubleClick({900, 892});
    EXPECT_FALSE(quickLaunchShown()) << "the panel declines when quick launch is stored off";
    EXPECT_TRUE(actions.empty());
}

TEST_F(InputControllerTest, APressHeldOneSecondOpensTheDestination) {
    struct Case {
        const char* what;
        double seconds;
        double tremor;
        bool opens;
        // By default the press lands at a desktop point right of the editor; only the text-field
        // case sets its own point.
        ScreenPoint at = {1100, 200};
    } cases[] = {
        {"held a second", 1.0, 0, true},
        {"held a second with a 5 pt tremor", 1.0, 5, true},
        {"held a second with a 6 pt tremor, the most that is still a press", 1.0, 6, true},
        {"released at 0.9 s", 0.9, 0, false},
        {"moved 7 pt", 1.0, 7, false},
        {"in a text field", 1.0, 0, false, desktop.screens().toScreen(platform::AXPoint{editorFrame.minX() + 60, editorFrame.minY() + 80})},
    };
    // Element frames are relative to the window: the text-field case presses at window (60, 80),
    // inside this field's span of 20 to 320 by 70 to 94.
    editor->addElement({.role = platform::AXRole::textField, .frame = {20, 70, 300, 24}, .value = "search", .editable = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPoint at = c.at;
        controller->quickLaunchPanel().panel()->orderOut();
        mouse.moveTo(at);
        mouse.press();
        // The tremor is one move right by the given amount: up to 6 pt still counts as a press,
        // and 7 pt cancels it.
        if (c.tremor > 0) mouse.moveTo({at.x + c.tremor, at.y});
        // Each case waits its hold time less 0.01 s, checks, then waits the last 0.01 s, so a
        // 1.0-s hold opens the panel exactly at one second and the 0.9-s case ends without
        // reaching it.
        advance(c.seconds - 0.01);
        EXPECT_FALSE(quickLaunchShown());
        advance(0.01);
        EXPECT_EQ(quickLaunchShown(), c.opens);
        mouse.release();
        // Another second passes after the release: a panel that opened stays open, and a cancelled
        // press still does not open one.
        advance(1);
        EXPECT_EQ(quickLaunchShown(), c.opens) << "the panel stays after the release";
    }
}

TEST_F(InputControllerTest, APendingLongPressEndsWithoutEffect) {
    struct Case {
        const char* what;
        std::function<void()> during;
    } cases[] = {
        {"the destination changes",
         [] { LongPressDestinationPreference::set(LongPressDestination::disabled); }},
        {"quick launch is stored off",
         [] { platform::UserDefaults::standard().set("quickLaunchEnabled", false); }},
        {"the monitors are re-installed", [this] { controller->updateMouseMonitor(); }},
        {"the main window turns quick launch off", [this] { controller->quickLaunchEnabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts from the same state: destination set to quick launch, the stored
        // switch removed and the controller's switch on.
        LongPressDestinationPreference::set(LongPressDestination::quickLaunch);
        platform::UserDefaults::standard().removeObject("quickLaunchEnabled");
        controller->quickLaunchEnabled = true;
        mouse.moveTo({1100, 200});
        mouse.press();
        // The change lands halfway through, at 0.5 s, and the further 0.6 s passes the one-second
        // mark, yet the panel must stay hidden.
        advance(0.5);
        c.during();
        advance(0.6);
        EXPECT_FALSE(quickLaunchShown());
        mouse.release();
    }
}

TEST_F(InputControllerTest, ALongPressOverTextOpensTheSelectionBarWhenThatIsTheDestination) {
    // The text area spans window (0, 60) to (600, 360), so the press at window (100, 100) lands
    // inside it.
    auto text = editor->addElement({.role = platform::AXRole::textArea,
                                    .frame = {0, 60, 600, 300},
                                    .value = "Hello world",
                                    .selectedRange = platform::AXRange{0, 5}});
    auto password = editor->addElement({.role = platform::AXRole::secureTextField, .frame = {20, 370, 200, 24}, .value = "hunter2"});
    controller->selvaneEnabled = true;
    controller->updateMouseMonitor();
    LongPressDestinationPreference::set(LongPressDestination::selvane);

    const ScreenPoint inText = desktop.screens().toScreen(platform::AXPoint{editorFrame.minX() + 100, editorFrame.minY() + 100});
    mouse.moveTo(inText);
    mouse.press();
    // The selection is set while the button is down, in the way an application selecting a word on
    // press would.
    text->setSelectedRange({0, 5});  // the application selects a word
    advance(1.0);
    mouse.release();
    // The bar shows the selected range {0, 5} of the value, and quick launch stays closed because
    // the destination is the selection bar.
    EXPECT_TRUE(bar->panel().isVisible()) << "a press in a text area keeps a long press meant for the bar";
    EXPECT_EQ(bar->panel().selectedText(), "Hello");
    EXPECT_FALSE(quickLaunchShown());
    advance(1);
    EXPECT_TRUE(bar->panel().isVisible()) << "the release after a long press hands nothing over";

    const ScreenPoint inPassword = desktop.screens().toScreen(platform::AXPoint{editorFrame.minX() + 50, editorFrame.minY() + 380});
    // The secure field still opens the bar, but the selection is marked secure and carries no
    // text.
    mouse.longPress(inPassword, 1.0);
    EXPECT_TRUE(bar->panel().isVisible());
    EXPECT_TRUE(bar->panel().isSecureSelection());
    EXPECT_EQ(bar->panel().selectedText(), "");
    (void)password;
}

// --- Selection hand-off -----------------------------------------------------------------------

TEST_F(InputControllerTest, ADragOverTextHandsTheSelectionOnAfterTheRelease) {
    auto text = editor->addElement({.role = platform::AXRole::textArea, .frame = {0, 60, 600, 300}, .value = "Hello world"});
    controller->selvaneEnabled = true;
    controller->updateMouseMonitor();
    const ScreenPoint from = desktop.screens().toScreen(platform::AXPoint{editorFrame.minX() + 40, editorFrame.minY() + 100});
    const ScreenPoint to{from.x + 60, from.y};

    // The bar appears only between 0.19 and 0.21 s after the release, once the second read at 0.20
    // s has run.
    mouse.drag(from, to);
    advance(0.19);
    EXPECT_FALSE(bar->panel().isVisible()) << "not before two reads, 0.12 s and 0.20 s after the release";
    advance(0.02);
    ASSERT_TRUE(bar->panel().isVisible());
    // The expected text is the element's selection trimmed of whitespace and newlines.
    EXPECT_EQ(bar->panel().selectedText(), platform::Text::trimmingWhitespaceAndNewlines(text->selectedText()))
        << "what the drag selected, trimmed";
    EXPECT_FALSE(bar->panel().selectedText().empty());

    // Inside "world": a short drag or a double click there selects letters,
    // where at `from` it would select only the space before it.
    const ScreenPoint inWorld{from.x + 20, from.y};
    struct Case {
        const char* what;
        std::function<void()> act;
        bool shows;
    } cases[] = {
        {"a click came first",
         [&] {
             // A click right after the drag stops the hand-off.
             mouse.drag(from, to);
             mouse.click(from);
         },
         false},
        {"a click without movement", [&] { mouse.click(from); }, false},
        {"a drag of 7 pt", [&] { mouse.drag(inWorld, {inWorld.x + 7, inWorld.y}); }, false},
        {"a drag of 8 pt", [&] { mouse.drag(inWorld, {inWorld.x + 8, inWorld.y}); }, true},
        {"a double click", [&] { mouse.doubleClick(inWorld); }, true},
        {"a key typed just before", [&] {
             // A key typed right after the drag stops the hand-off.
             mouse.drag(from, to);
             keyboard.type("a");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case hides the bar and waits 1 s so that earlier reads have finished; 0.21 s after
        // the act covers both reads.
        bar->hide();
        advance(1);
        c.act();
        advance(0.21);
        EXPECT_EQ(bar->panel().isVisible(), c.shows);
        // A button still held after the act is released so the next case starts with no button
        // down.
        if (desktop.input().pressedMouseButtons()) mouse.release();
        advance(1);
    }

    // With the editor's bundle identifier excluded, neither a drag nor a double click there shows
    // the bar.
    SelvaneExclusions::add("com.example.editor", "Editor");
    bar->hide();
    mouse.drag(from, to);
    mouse.doubleClick(from);
    advance(0.5);
    EXPECT_FALSE(bar->panel().isVisible()) << "never in an excluded application";
}

TEST_F(InputControllerTest, AClickInTheProgramsOwnWindowHidesBothPanelsAndCancelsThePress) {
    // The program's own window spans screen x 900 to 1300 and y 100 to 400, so the press at (1100,
    // 200) lands in it.
    auto window = platform::Window::make(platform::ScreenRect{900, 100, 400, 300},
                                         platform::WindowStyleMask{platform::WindowStyleMask::titled});
    window->orderFront();
    // Quick launch is opened first by a double click on the menu bar so that the press can be seen
    // to hide it.
    mouse.doubleClick({900, 892});
    ASSERT_TRUE(quickLaunchShown());
    // The press must raise the selection generation, hence the strictly-greater check below.
    const std::int64_t generation = controller->selvaneSelectionGeneration();
    mouse.moveTo({1100, 200});
    mouse.press();
    EXPECT_FALSE(quickLaunchShown());
    EXPECT_FALSE(controller->isLongPressPending());
    EXPECT_GT(controller->selvaneSelectionGeneration(), generation);
    // 1.5 s passes the one-second mark without the panel opening.
    advance(1.5);
    EXPECT_FALSE(quickLaunchShown()) << "no long press from the program's own window";
    mouse.release();
}

// --- The stored long-press destination --------------------------------------------------------

TEST_F(InputControllerTest, LongPressDestinationReadsTheOlderKeysWhenItHasNoValidValue) {
    using platform::PropertyValue;
    struct Case {
        const char* what;
        // Each key is either stored with the given value or, when the optional is empty, removed.
        std::optional<PropertyValue> destination, selvaneKey, quickLaunchKey, quickLaunchEnabled;
        LongPressDestination current;
        bool allowsQuickLaunch;
    } cases[] = {
        {"no key at all", {}, {}, {}, {}, LongPressDestination::quickLaunch, true},
        {"selection bar by the older key", {}, true, {}, {}, LongPressDestination::selvane, false},
        {"quick launch off by the older key", {}, {}, false, {}, LongPressDestination::disabled, false},
        {"older quick-launch key not a Boolean", {}, {}, "no", {}, LongPressDestination::quickLaunch, true},
        {"stored destination wins", "disabled", true, true, {}, LongPressDestination::disabled, false},
        {"unknown destination falls back", "sideways", true, {}, {}, LongPressDestination::selvane, false},
        {"quick launch switched off", "quickLaunch", {}, {}, false, LongPressDestination::quickLaunch, false},
        {"quick-launch switch not a Boolean", "quickLaunch", {}, {}, "yes", LongPressDestination::quickLaunch, true},
    };
    auto& defaults = platform::UserDefaults::standard();
    // Writes the value or removes the key, so each case runs with exactly its own keys present.
    auto store = [&defaults](std::string_view key, const std::optional<PropertyValue>& value) {
        if (value) {
            defaults.set(key, *value);
        } else {
            defaults.removeObject(key);
        }
    };
    // A valid stored destination wins over the older keys. An unknown or missing one falls back to
    // them: a true selection-bar key gives the selection bar, a false quick-launch key gives
    // disabled, and a non-Boolean older key is ignored. In these cases allowsQuickLaunch is true
    // only when the destination is quick launch and its switch is not stored as false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(LongPressDestinationPreference::key, c.destination);
        store(LongPressDestinationPreference::selvaneLongPressKey, c.selvaneKey);
        store(LongPressDestinationPreference::quickLaunchLongPressKey, c.quickLaunchKey);
        store(LongPressDestinationPreference::quickLaunchEnabledKey, c.quickLaunchEnabled);
        EXPECT_EQ(LongPressDestinationPreference::current(), c.current);
        EXPECT_EQ(LongPressDestinationPreference::allowsQuickLaunch(), c.allowsQuickLaunch);
    }

    for (auto destination : allLongPressDestinations) {
        SCOPED_TRACE(rawValue(destination));
        // set writes the destination's raw string and mirrors it into the two older Boolean keys,
        // each true only for its own destination.
        LongPressDestinationPreference::set(destination);
        EXPECT_EQ(defaults.string(LongPressDestinationPreference::key), std::string(rawValue(destination)));
        EXPECT_EQ(defaults.storedBoolean(LongPressDestinationPreference::quickLaunchLongPressKey),
                  destination == LongPressDestination::quickLaunch);
        EXPECT_EQ(defaults.storedBoolean(LongPressDestinationPreference::selvaneLongPressKey),
                  destination == LongPressDestination::selvane);
        defaults.removeObject(LongPressDestinationPreference::key);
        // With the new key removed, current() reads the older keys and arrives at the same
        // destination.
        EXPECT_EQ(LongPressDestinationPreference::current(), destination) << "the older keys agree";
    }
}

TEST(SwipeClassifierTest, SumsAndDurationChooseThePlacement) {
    struct Case {
        double x, y, seconds;
        std::optional<SnapTarget> target;
    } cases[] = {
        {25.9, -25.9, 0, std::nullopt},  // too short to say anything yet
        {30, 0, 0, SnapTarget::right},
        {-30, 0, 0, SnapTarget::left},
        {30, 25, 0, SnapTarget::topRight},  // both at least 24, ratio 1.2
        {60, 25, 0, SnapTarget::right},     // ratio 2.4: horizontal
        {52, 24, 0, SnapTarget::topRight},  // ratio just under 2.2
        {30, 23.9, 0, SnapTarget::right},   // one axis under 24
        {-30, 30, 0, SnapTarget::topLeft},
        {-30, -30, 0, SnapTarget::bottomLeft},
        {30, -30, 0, SnapTarget::bottomRight},
        {30, -20, 0, SnapTarget::right},
        {20, 30, 0, SnapTarget::top},
        {-20, -30, 0, SnapTarget::bottom},
        {0, 26, 0, SnapTarget::top},  // a tie of axes goes vertical
        {0, 40, 0.5, SnapTarget::top},
        {0, 40, 0.7, SnapTarget::maximize},
        {0, 34.9, 2, SnapTarget::top},  // slow but short
        {0, -40, 2, SnapTarget::bottom},
    };
    // Sums are in points with y up. A diagonal needs both axes at or above 24 and the larger under
    // 2.2 times the smaller: 52 / 24 ≈ 2.17 gives topRight, while 60 / 25 = 2.4 gives right. An
    // upward 40 becomes maximize at 0.7 s but not at 0.5 s, 34.9 stays top even after 2 s, and a
    // downward 40 after 2 s stays bottom.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " after " << c.seconds << " s");
        EXPECT_EQ(SwipeClassifier::classify(c.x, c.y, c.seconds), c.target);
    }
}

}  // namespace
}  // namespace tallowmere
