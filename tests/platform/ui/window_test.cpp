/*
 * Exercises Window against the fixture's simulated window server and application. The areas
 * covered are on-screen ordering by level, placement below the menu bar, key status, closing
 * through a delegate, sheets, content layout, centring and full screen, hiding on deactivation,
 * raising by a press, modal sessions, the UI trace, and the window controller.
 * RecordingWindowDelegate logs the delegate calls it receives in order, and its allowClose flag
 * decides whether a close goes ahead. listedNumbers reads the server's on-screen list, and the
 * tests treat its first entry as the frontmost window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/trace_switches.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Each callback appends its name to events, so a test can compare the exact sequence.
// windowShouldClose answers with allowClose.
class RecordingWindowDelegate final : public WindowDelegate {
public:
    bool windowShouldClose(Window&) override {
        events.push_back("shouldClose");
        return allowClose;
    }
    void windowWillClose(Window&) override { events.push_back("willClose"); }
    void windowDidResize(Window&) override { events.push_back("didResize"); }
    void windowDidBecomeKey(Window&) override { events.push_back("didBecomeKey"); }

    bool allowClose = true;
    std::vector<std::string> events;
};

class WindowTest : public testing::DesktopTest {
protected:
    // Keeps the server's order and on-screen windows only, so a window ordered out disappears from
    // the result.
    std::vector<int> listedNumbers() {
        std::vector<int> numbers;
        for (const auto& info : desktop.windowServer().windowList(WindowListOption::onScreenOnly)) {
            numbers.push_back(info.windowNumber);
        }
        return numbers;
    }
};

TEST_F(WindowTest, OrderedFrontWindowIsListedAtItsLevelAboveLowerLevels) {
    auto normal = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    normal->setTitle("Settings");
    auto floating = Window::make<Panel>(ScreenRect{200, 200, 200, 100}, WindowStyleMask::nonactivatingPanel);
    // The floating flag puts the panel at the floating level, which is checked further down.
    floating->setFloatingPanel(true);

    // Making a window is not enough to list it; only ordering it in puts it on screen.
    EXPECT_TRUE(listedNumbers().empty()) << "a window was listed before it was ordered in";
    floating->orderFront();
    // The normal window is ordered in last, so only its lower level can keep it behind the panel.
    normal->orderFront();

    auto info = desktop.windowServer().windowInfo(normal->windowNumber());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isOnScreen);
    EXPECT_EQ(info->layer, WindowLevel::normal);
    EXPECT_EQ(info->name, std::optional<std::string>("Settings"));
    // The frame includes the title bar and is reported in Accessibility space.
    EXPECT_EQ(info->bounds, (AXRect{100, 900 - 428, 400, 328}));
    EXPECT_EQ(desktop.windowServer().windowInfo(floating->windowNumber())->layer, WindowLevel::floating);
    EXPECT_EQ(listedNumbers(), (std::vector<int>{floating->windowNumber(), normal->windowNumber()}))
        << "the floating panel must stay in front of the normal window ordered after it";

    normal->orderOut();
    // Ordering out drops the window from the on-screen list and leaves the panel.
    EXPECT_EQ(listedNumbers(), (std::vector<int>{floating->windowNumber()}));
}

TEST_F(WindowTest, TitledWindowComesOnScreenBelowTheMenuBar) {
    // The frame asks for a top at 800 + 300 plus the title bar, above the 900-point screen.
    auto window = Window::make(ScreenRect{100, 800, 400, 300}, WindowStyleMask::titled);
    window->orderFront();
    // Ordering in moves the window down so that its top meets the 24-point menu bar, at 876.
    EXPECT_EQ(window->frame().maxY(), 900 - 24);
    auto borderless = Window::make(ScreenRect{0, 0, 1440, 900}, WindowStyleMask::borderless);
    borderless->orderFront();
    // A borderless window is left where it is put, even over the menu bar.
    EXPECT_EQ(borderless->frame(), (ScreenRect{0, 0, 1440, 900}));
}

TEST_F(WindowTest, KeyStatusMovesBetweenWindowsThatCanTakeIt) {
    auto first = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    auto second = Window::make(ScreenRect{200, 200, 400, 300}, WindowStyleMask::titled);
    auto overlay = Window::make(ScreenRect{0, 0, 50, 50}, WindowStyleMask::borderless);
    first->makeKeyAndOrderFront();
    EXPECT_TRUE(first->isKeyWindow());
    second->makeKeyAndOrderFront();
    EXPECT_FALSE(first->isKeyWindow());
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_EQ(desktop.windowServer().keyWindowNumber(), second->windowNumber());
    // A borderless window cannot take key status, so asking leaves second as key.
    overlay->makeKeyAndOrderFront();
    EXPECT_TRUE(second->isKeyWindow()) << "a borderless window took key status";
    second->orderOut();
    // Ordering out the key window hands key status back to the window that held it before.
    EXPECT_TRUE(first->isKeyWindow()) << "the window that was key before did not get the keys back";
    first->orderOut();
    // With both titled windows out and the borderless one unable to take it, no window is key.
    EXPECT_EQ(application.keyWindow(), nullptr);
}

TEST_F(WindowTest, CloseAsksTheDelegateFirst) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled | WindowStyleMask::closable);
    auto delegate = std::make_shared<RecordingWindowDelegate>();
    window->setDelegate(delegate);
    window->orderFront();

    // The first close is refused, so the window must still be visible and no willClose is logged.
    delegate->allowClose = false;
    window->performClose();
    EXPECT_TRUE(window->isVisible());
    delegate->allowClose = true;
    window->performClose();
    EXPECT_FALSE(window->isVisible());
    // shouldClose is asked on every attempt, and willClose follows only the one allowed.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"shouldClose", "shouldClose", "willClose"}));
}

TEST_F(WindowTest, ClosingAWindowEndsItsSheet) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled | WindowStyleMask::closable);
    auto sheet = Window::make(ScreenRect{0, 0, 200, 100}, WindowStyleMask::titled);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(window->beginSheet(sheet));

    window->close();
    // Closing the parent takes its attached sheet off screen with it.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(sheet->isVisible());
    // The sheet is detached from its parent, not just hidden.
    EXPECT_EQ(sheet->sheetParent(), nullptr);
}

TEST_F(WindowTest, ContentViewFollowsTheContentArea) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled | WindowStyleMask::resizable);
    auto content = View::make();
    window->setContentView(content);
    // The frame given to Window::make is the content rectangle, so the content view fills it from
    // the origin.
    EXPECT_EQ(content->frame(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(content->window(), window);

    window->setContentSize({500, 200});
    EXPECT_EQ(content->frame(), (Rect{0, 0, 500, 200}));
    // The content shrinks from 300 to 200 high while the top stays put, so the window's minY moves
    // from 100 up to 200.
    EXPECT_EQ(window->frame().maxY(), 100 + 300 + Window::titleBarHeight) << "the top-left corner moved";

    window->setStyleMask(window->styleMask().rawValue | WindowStyleMask::fullSizeContentView);
    // With full-size content the view reaches under the title bar, and the layout rect is what
    // remains below the bar.
    EXPECT_EQ(window->contentLayoutRect().height(), window->frame().height() - Window::titleBarHeight);
}

TEST_F(WindowTest, CentreAndFullScreenUseTheScreen) {
    auto window = Window::make(ScreenRect{0, 0, 400, 300}, WindowStyleMask::titled);
    window->center();
    const auto visible = desktop.screens().primaryScreen()->visibleFrame();
    EXPECT_DOUBLE_EQ(window->frame().midX(), visible.midX());
    // Only the horizontal centre is exact. Vertically the window is placed above the middle.
    EXPECT_GT(window->frame().midY(), visible.midY()) << "centred windows sit a little above the middle";

    const auto before = window->frame();
    window->toggleFullScreen();
    EXPECT_TRUE(window->isFullScreen());
    // Full screen takes the whole 1440 by 900 screen, the menu bar's strip included, not just the
    // visible frame.
    EXPECT_EQ(window->frame(), (ScreenRect{0, 0, 1440, 900}));
    window->toggleFullScreen();
    // Leaving full screen restores the centred frame.
    EXPECT_EQ(window->frame(), before);
}

TEST_F(WindowTest, PanelsThatHideOnDeactivateGoWhenAnotherApplicationIsActivated) {
    // The program must be active first for another application's activation to deactivate it.
    application.activate(true);
    // This panel keeps its default hide-on-deactivate setting, while staying turns it off.
    auto panel = Window::make<Panel>(ScreenRect{100, 100, 200, 100}, WindowStyleMask::titled);
    auto staying = Window::make<Panel>(ScreenRect{400, 100, 200, 100}, WindowStyleMask::nonactivatingPanel);
    staying->setHidesOnDeactivate(false);
    panel->orderFront();
    staying->orderFront();

    auto other = desktop.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(other);
    (*other)->runningApplication()->activate({.ignoringOtherApps = true});

    // The other application's activation ignores other apps, so this program is no longer active.
    EXPECT_FALSE(application.isActive());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(staying->isVisible());
}

TEST_F(WindowTest, WindowsHiddenOnDeactivationComeBackOnActivationUnlessTheirOwnerTookThemAway) {
    application.activate(true);
    // Made in the other order than they stand, so a return in the order of
    // making would swap them.
    auto front = Window::make<Panel>(ScreenRect{150, 120, 200, 100}, WindowStyleMask::titled);
    // back is made after front, so creation order and stacking order disagree.
    auto back = Window::make<Panel>(ScreenRect{100, 100, 200, 100}, WindowStyleMask::titled);
    auto closedMeanwhile = Window::make<Panel>(ScreenRect{500, 100, 200, 100}, WindowStyleMask::titled);
    auto parent = Window::make(ScreenRect{600, 400, 400, 300}, WindowStyleMask::titled);
    auto sheet = Window::make<Panel>(ScreenRect{0, 0, 200, 100}, WindowStyleMask::titled);
    // Ordered in from back to front: parent ends frontmost, and front stands above back.
    for (const auto& window : std::vector<std::shared_ptr<Window>>{back, front, closedMeanwhile, parent}) {
        window->orderFront();
    }
    // The sheet's parent is a normal window, not a panel, so neither of them hides on
    // deactivation.
    ASSERT_TRUE(parent->beginSheet(sheet));

    auto other = desktop.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(other);
    (*other)->runningApplication()->activate({.ignoringOtherApps = true});
    EXPECT_FALSE(back->isVisible() || front->isVisible() || closedMeanwhile->isVisible());
    EXPECT_TRUE(sheet->isVisible()) << "a sheet stays with its window";
    // Ordered out while hidden, this panel must not come back with the others.
    closedMeanwhile->orderOut();

    // Activating again must restore the hidden panels in the order they stood.
    application.activate(true);
    EXPECT_TRUE(back->isVisible() && front->isVisible());
    EXPECT_FALSE(closedMeanwhile->isVisible()) << "ordered out by its owner while hidden, it stays out";
    const auto order = listedNumbers();
    const auto position = [&](const Window& window) {
        // A window's index in the listing. A smaller index means nearer the front.
        return std::find(order.begin(), order.end(), window.windowNumber()) - order.begin();
    };
    EXPECT_LT(position(*front), position(*back)) << "they come back in the order they stood";
}

// A press on any window of the program brings it in front of the others of
// its level, every application's, with the keys, also while the program is
// in front already; the order the person made stays when the program comes
// forward again with all of its windows.
TEST_F(WindowTest, APressBringsTheWindowInFrontAndTheProgramKeepsThatOrder) {
    auto first = Window::make(ScreenRect{100, 100, 500, 400}, WindowStyleMask::titled);
    auto second = Window::make(ScreenRect{300, 200, 500, 400}, WindowStyleMask::titled);
    for (const auto& window : {first, second}) window->setContentView(View::make({0, 0, 500, 400}));
    application.activate(true);
    first->makeKeyAndOrderFront();
    // second is made key last, so it starts in front of first.
    second->makeKeyAndOrderFront();
    auto other = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                      {.title = "Notes", .frame = AXRect{50, 400, 400, 300}});
    // The program is activated again after the other application's window came in.
    application.activate(true);
    ASSERT_TRUE(application.isActive());
    // Reads the frontmost window number fresh each time it is called.
    const auto front = [&] { return listedNumbers().front(); };

    // Presses in turn, each on a window that is not in front.
    struct Case {
        const char* what;
        std::shared_ptr<Window> pressed;
        ScreenPoint at;
        // One case uses the right button, to show that any button's press raises the window.
        testing::MouseButton button;
    } cases[] = {
        {"the window behind another application's and the program's other one", first, {150, 150},
         testing::MouseButton::right},
        {"the program's other window", second, {700, 300}, testing::MouseButton::left},
        {"the first one again, made before the other", first, {150, 150}, testing::MouseButton::left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the pressed window not in front, so the raise is really tested.
        ASSERT_NE(front(), c.pressed->windowNumber());
        mouse.moveTo(c.at);
        mouse.press(c.button);
        mouse.release(c.button);
        // The pressed window must end up frontmost across all applications and take the keys.
        EXPECT_EQ(front(), c.pressed->windowNumber());
        EXPECT_TRUE(c.pressed->isKeyWindow());
    }
    // Checked before it is dereferenced below.
    ASSERT_TRUE(other);

    other->raise();
    (void)desktop.activate(*other->application());
    ASSERT_FALSE(application.isActive());
    (void)desktop.activate(desktop.currentApplication(), {.ignoringOtherApps = true, .allWindows = true});
    const auto order = listedNumbers();
    EXPECT_LT(std::find(order.begin(), order.end(), first->windowNumber()),
              std::find(order.begin(), order.end(), second->windowNumber()))
        << "the program came forward with its windows in the order they were made";
}

TEST_F(WindowTest, ASheetComesAndGoesWithItsWindowInFrontOfIt) {
    auto parent = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    auto other = Window::make(ScreenRect{150, 150, 400, 300}, WindowStyleMask::titled);
    auto sheet = Window::make(ScreenRect{0, 0, 200, 100}, WindowStyleMask::titled);
    parent->makeKeyAndOrderFront();
    ASSERT_TRUE(parent->beginSheet(sheet));
    other->orderFront();
    parent->orderFront();
    // The sheet is listed directly in front of its parent, and raising the parent past other keeps
    // the sheet in front of it.
    EXPECT_EQ(listedNumbers(), (std::vector<int>{sheet->windowNumber(), parent->windowNumber(), other->windowNumber()}));

    parent->miniaturize();
    // Miniaturizing the parent takes the sheet off screen with it.
    EXPECT_FALSE(sheet->isVisible());
    parent->deminiaturize();
    EXPECT_TRUE(sheet->isVisible());
    // Deminiaturizing brings the sheet back, frontmost again.
    EXPECT_EQ(listedNumbers().front(), sheet->windowNumber());
}

// A window run modally comes in front of every window of the program, even
// one at a higher level (About sits at the modal-panel level), and takes the
// clicks and keys; its level is its own again once the session ends.
TEST_F(WindowTest, AModalWindowIsInFrontOfEveryOtherWindowAndTakesTheClick) {
    auto about = Window::make(ScreenRect{400, 300, 500, 400}, WindowStyleMask::titled);
    // The modal-panel level is above normal, so the dialog only comes in front because it runs
    // modally.
    about->setLevel(WindowLevel::modalPanel);
    about->makeKeyAndOrderFront();
    auto dialog = Window::make<Panel>(ScreenRect{500, 350, 300, 200}, WindowStyleMask::titled);
    dialog->setContentView(View::make({0, 0, 300, 200}));
    auto button = ::tallowmere::platform::Button::make("OK");
    button->setFrame({100, 20, 100, 28});
    // The button ends the modal session with ok, which runModal then returns.
    button->onAction = [&](Control&) { application.stopModal(ModalResponses::ok); };
    dialog->contentView()->addSubview(button);

    // Set up before runModal, which runs the session in which the checks and the click take place.
    panels.actInModalWindow([&](Window&) {
        EXPECT_EQ(windows.visible().front(), dialog);
        EXPECT_TRUE(dialog->isKeyWindow());
        mouse.click(button->convertToScreen(button->bounds().center()));
    });
    EXPECT_EQ(application.runModal(dialog), ModalResponses::ok);
    // The dialog is a panel left at the normal level, so once the session ends it is back at
    // normal.
    EXPECT_EQ(dialog->level(), WindowLevel::normal);
}

// The trace says what a person sees: a panel made transparent has gone, as
// one ordered out has, and a transparent one ordered in has not appeared.
TEST_F(WindowTest, TheTraceFollowsWhatCanBeSeen) {
    auto panel = Window::make<Panel>(ScreenRect{100, 100, 200, 100}, WindowStyleMask::borderless);
    panel->setTitle("Web");
    // Lines are matched by prefix, so the frame after " at " may be any rectangle.
    const std::string shown = "panel shown \"Web\" #" + std::to_string(panel->windowNumber()) + " level 0 at ";
    const std::string hidden = "panel hidden \"Web\" #" + std::to_string(panel->windowNumber());
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> lines;
        bool onScreen;
    } steps[] = {
        {"ordered in", [&] { panel->orderFront(); }, {shown}, true},
        {"made transparent", [&] { panel->setAlphaValue(0); }, {hidden}, false},
        {"ordered out while transparent", [&] { panel->orderOut(); }, {}, false},
        {"ordered in while transparent", [&] { panel->orderBack(); }, {}, false},
        {"given alpha", [&] { panel->setAlphaValue(1); }, {shown}, true},
        {"half transparent", [&] { panel->setAlphaValue(0.5); }, {}, true},
        {"ordered out", [&] { panel->orderOut(); }, {hidden}, false},
        {"given alpha while out", [&] { panel->setAlphaValue(0); panel->setAlphaValue(1); }, {}, false},
    };
    // Each step is judged only by the trace lines it adds and by whether the panel ends on screen.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = uiTrace().size();
        step.act();
        // Takes only the lines appended after the step began, counted from the size recorded
        // before it.
        const std::vector<std::string> lines(uiTrace().begin() + static_cast<std::ptrdiff_t>(before), uiTrace().end());
        ASSERT_EQ(lines.size(), step.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(step.lines[i])) << lines[i];
        EXPECT_EQ(panel->isOnScreen(), step.onScreen);
    }
}

// The trace gives a window's frame once it has come to rest, so whoever
// aims at the window (a person, a test) knows the frame is final: at the
// end of an animation, and a few frames after the last of a run of moves;
// never while it moves, nor for a window that has left the screen.
TEST_F(WindowTest, TheTraceGivesTheFrameAWindowComesToRestAt) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    window->setTitle("Notes");
    window->orderFront();
    auto panel = Window::make<Panel>(ScreenRect{700, 100, 200, 100}, WindowStyleMask::borderless);
    panel->setTitle("Web");
    panel->orderFront();
    // Builds the line expected at rest: kind, quoted title, number, and a rectangle at the given
    // origin with the window's current size.
    const auto restsAt = [](const Window& shown, ScreenPoint origin) {
        const std::string kind = dynamic_cast<const Panel*>(&shown) ? "panel" : "window";
        return kind + " frame " + quotedForTrace(shown.title()) + " #" + std::to_string(shown.windowNumber()) +
               " at " + rectForTrace({origin, shown.frame().size});
    };
    std::size_t seen = uiTrace().size();
    // Each call returns only frame lines added since the last call and moves seen past them, so a
    // line is never reported twice.
    const auto framesTraced = [&] {
        std::vector<std::string> lines;
        for (; seen < uiTrace().size(); ++seen) {
            if (uiTrace()[seen].find(" frame ") != std::string::npos) lines.push_back(uiTrace()[seen]);
        }
        return lines;
    };
    constexpr double frame = Animation::frameInterval;
    // A run of moves, one a frame, as a hand drags a title bar.
    const auto moveFrameByFrame = [&](Window& moved, ScreenPoint to) {
        // Five moves a frame apart, at to.x - 4 down to to.x, each followed by one frame of time.
        // The window ends at to with one frame already elapsed.
        for (int step = 4; step >= 0; --step) {
            moved.setFrameOrigin({to.x - step, to.y});
            advance(frame);
        }
    };

    // The last two arguments ask for the frame change to be drawn and animated, so the window
    // slides to its new origin.
    window->setFrame({{300, 200}, window->frame().size}, true, true);
    // 0.1 seconds into the slide it is still moving, so nothing may be traced yet.
    advance(0.1);
    EXPECT_TRUE(framesTraced().empty()) << "traced mid-slide";
    advance(1);
    EXPECT_EQ(framesTraced(), std::vector<std::string>{restsAt(*window, {300, 200})}) << "the slide's end";

    for (const ScreenPoint to : {ScreenPoint{320, 200}, ScreenPoint{340, 180}}) {
        SCOPED_TRACE("moved to " + std::to_string(to.x));
        moveFrameByFrame(*window, to);
        // With the frame that moveFrameByFrame already advanced, this makes three frames minus 1
        // ms since the last move, just short of three frames.
        advance(2 * frame - 1e-3);
        EXPECT_TRUE(framesTraced().empty()) << "traced before it stood still for three frames";
        // This reaches exactly three still frames, and the rest line must appear now.
        advance(1e-3);
        EXPECT_EQ(framesTraced(), std::vector<std::string>{restsAt(*window, to)});
        // A long wait afterwards must not repeat the line.
        advance(1);
        EXPECT_TRUE(framesTraced().empty()) << "traced twice";
    }

    moveFrameByFrame(*panel, {720, 100});
    advance(1);
    // A panel is traced the same way, with "panel" as its kind.
    EXPECT_EQ(framesTraced(), std::vector<std::string>{restsAt(*panel, {720, 100})});

    // Ordered out before it stood still: where it was last shown, and
    // nothing for a move while off screen.
    window->setFrameOrigin({360, 180});
    // Ordered out before standing still for three frames, while still at 360.
    window->orderOut();
    // A move made while off screen must not reach the trace.
    window->setFrameOrigin({380, 180});
    advance(1);
    // The trace gives 360, where the window was last seen, not 380.
    EXPECT_EQ(framesTraced(), std::vector<std::string>{restsAt(*window, {360, 180})});
    // Shown and hidden again without a move: nothing to trace.
    window->orderFront();
    // Shown and hidden again at the same origin, this has no new frame to report.
    window->orderOut();
    advance(1);
    EXPECT_TRUE(framesTraced().empty()) << "a frame traced for a window that did not move";
}

TEST_F(WindowTest, ControllerShowsItsWindowAndIsKnownToIt) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    // Making a controller for the window also ties the window back to it.
    auto controller = WindowController::make(window);
    EXPECT_EQ(window->windowController(), controller);
    controller->showWindow();
    EXPECT_TRUE(window->isVisible());
    // showWindow both orders the window in and makes it key.
    EXPECT_TRUE(window->isKeyWindow());
    // No other window of the test is on screen, so exactly one visible title is counted.
    EXPECT_EQ(windows.visibleTitles().size(), 1u);
}

TEST_F(WindowTest, DestroyedWindowLeavesTheWindowServer) {
    int number = 0;
    {
        auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
        window->orderFront();
        // Only the number is kept past the block; the block's end releases the test's sole
        // reference to the window.
        number = window->windowNumber();
    }
    // Once the window is gone, the server must have no record under its number.
    EXPECT_FALSE(desktop.windowServer().windowInfo(number));
}

}  // namespace
}  // namespace tallowmere::platform
