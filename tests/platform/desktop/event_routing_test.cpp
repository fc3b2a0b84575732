/*
 * Checks how events posted to the simulated desktop reach the program and other applications. The
 * fixture gives the editor a Notes window and the program a Panel of its own. It then installs a
 * router that records every event and the pointer position at that moment, and keeps any event
 * addressed to the Panel. Tests drive the mouse, trackpad and keyboard helpers. They then read
 * back what the router saw, what the editor received, window frames and order, and the desktop's
 * input state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

using platform::Event;
using platform::EventPhase;
using platform::EventType;
using platform::ScreenPoint;

class EventRoutingTest : public SimulatedDesktopTest {
  protected:
    void SetUp() override {
        editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
        // AX (100, 100, 800, 600) is screen (100, 200, 800, 600) on the 900-pt primary.
        window = editor->addWindow({.title = "Notes", .frame = {100, 100, 800, 600}});
        // Frames of the program's own windows are in the same screen space as mouse points, so a
        // click at (1100, 100) lands inside this Panel, which spans 1000 to 1300 across and 50 to
        // 250 up.
        own = desktop.windowServer().registerOwnWindow(
            {.frame = {1000, 50, 300, 200}, .title = "Panel", .visible = true});
        // The program takes what happens over its own windows, as the UI layer does.
        desktop.setEventRouter([this](const Event& event) {
            seen.push_back(event);
            routedLocation = desktop.input().mouseLocation();
            // Returning true keeps the event for the program, so the editor never receives it.
            return event.windowNumber == own;
        });
    }

    std::shared_ptr<platform::SimulatedApplication> editor;
    std::shared_ptr<platform::SimulatedWindow> window;
    int own = 0;
    std::vector<Event> seen;
    ScreenPoint routedLocation;
};

TEST_F(EventRoutingTest, TheProgramSeesEveryEventAfterTheInputStateAndKeepsWhatIsItsOwn) {
    mouse.click({1100, 100});
    mouse.click({500, 400});
    // Each click posts a move, a press and a release, which makes six events, with the presses at
    // indices 1 and 4.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(routedLocation, (ScreenPoint{500, 400}))
        << "the input state moved before the router ran";
    EXPECT_EQ(seen[1].windowNumber, own);
    EXPECT_EQ(seen[4].windowNumber, window->windowNumber());
    // Only the click that the program did not take reached the editor.
    std::vector<EventType> received;
    for (const Event& e : editor->receivedEvents()) received.push_back(e.type);
    EXPECT_EQ(received, (std::vector<EventType>{EventType::mouseMoved, EventType::leftMouseDown,
                                                EventType::leftMouseUp}));
}

// The window clicked comes forward alone: the editor's other window, its
// main one until then, stays behind the window that covered it.
TEST_F(EventRoutingTest, AClickActivatesTheApplicationAndRaisesItsWindowAlone) {
    auto drafts = editor->addWindow({.title = "Drafts", .frame = {60, 60, 300, 300}});
    auto other = setup.addApplication({.bundleIdentifier = "com.example.viewer", .name = "Viewer"});
    auto cover = other->addWindow({.title = "Cover", .frame = {50, 50, 400, 400}});
    desktop.activate(*other);
    ASSERT_EQ(desktop.windowServer().orderedWindows().front(), cover);

    // Screen (700, 500) is AX (700, 400). That point is inside Notes, which spans 100 to 900
    // across, and right of Cover, which ends at x 450.
    mouse.click({700, 500});  // on Notes, clear of the cover
    EXPECT_EQ(desktop.frontmostApplication(), editor);
    const auto order = desktop.windowServer().orderedWindows();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], window);
    EXPECT_EQ(order[1], cover) << "the editor's other window came forward with the one clicked";
    EXPECT_NE(std::find(order.begin() + 2, order.end(), drafts), order.end());
}

TEST_F(EventRoutingTest, DraggingATitleBarMovesTheWindowUnlessItIsFixed) {
    const ScreenPoint grip = mouse.titleBarPoint(*window);
    // Screen y grows upward, so moving the grip 50 points down the screen adds 50 to AX y, and
    // Notes goes from (100, 100) to (200, 150).
    mouse.dragTitleBar(*window, {grip.x + 100, grip.y - 50});
    EXPECT_EQ(window->frame(), (platform::AXRect{200, 150, 800, 600}));

    // A drag that starts lower in the window is not a title-bar drag.
    mouse.drag({500, 300}, {600, 200});
    EXPECT_EQ(window->frame(), (platform::AXRect{200, 150, 800, 600}));

    window->setMovable(false);
    mouse.dragTitleBar(*window, {grip.x, grip.y});
    EXPECT_EQ(window->frame(), (platform::AXRect{200, 150, 800, 600}));
}

TEST_F(EventRoutingTest, ADragStaysWithTheWindowItStartedIn) {
    mouse.moveTo({500, 400});
    mouse.press();
    mouse.moveTo({1100, 100}, 3);  // over the program's panel
    mouse.release();
    // The drag ends over the program's Panel, yet every dragged and release event stays addressed
    // to Notes, where the press began.
    for (const Event& e : seen) {
        if (e.type == EventType::leftMouseDragged || e.type == EventType::leftMouseUp) {
            EXPECT_EQ(e.windowNumber, window->windowNumber());
        }
    }
    EXPECT_EQ(desktop.input().pressedMouseButtons(), 0u);
}

TEST_F(EventRoutingTest, ClickCountsAreWorkedOutWhenNotGiven) {
    struct Case {
        const char* press;
        double after;
        ScreenPoint at;
        int clickCount;
    } cases[] = {
        {"first", 0, {500, 400}, 1},
        {"quick, same place", 0.2, {502, 401}, 2},
        {"quick again", 0.2, {502, 401}, 3},
        {"too slow", 0.6, {502, 401}, 1},
        {"quick but moved away", 0.1, {520, 401}, 1},
    };
    // Cases run in sequence, each measured from the press before it. After 0.2 s and 2 points off,
    // the count goes on; after 0.6 s it starts over; after 0.1 s but 20 points away it also starts
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        advance(c.after);
        // The press is posted with 0 as its third argument, and the count checked is the one the
        // router sees.
        Event down = Event::mouse(EventType::leftMouseDown, c.at, 0);
        desktop.post(down);
        EXPECT_EQ(seen.back().clickCount, c.clickCount);
        desktop.post(Event::mouse(EventType::leftMouseUp, c.at, 0));
        EXPECT_EQ(seen.back().clickCount, c.clickCount) << "the release did not count its press's clicks";
    }
}

// A program a person uses for days must not keep every event it was sent.
TEST_F(EventRoutingTest, PostedEventRecordKeepsOnlyTheRecentEvents) {
    for (int i = 0; i < 10000; ++i) {
        // Moves wrap across 1440 points, so the last one is at x 9999 % 1440 = 1359.
        desktop.post(Event::mouse(EventType::mouseMoved, {static_cast<double>(i % 1440), 300}));
    }
    const auto& record = desktop.postedEvents();
    // Of 10000 posted events, the record keeps between 2048 and 4096, including the newest.
    EXPECT_LE(record.size(), 4096u);
    EXPECT_GE(record.size(), 2048u) << "recent events were dropped too";
    EXPECT_EQ(record.back().location.x, 9999 % 1440);
}

TEST_F(EventRoutingTest, ALongPressHoldsTheButtonWhileTimePasses) {
    std::vector<unsigned> buttonsAtTicks;
    // Queued to fire half way through the one-second press, when the button state must read 1.
    auto tick = context().mainQueue().asyncAfter(
        0.5, [&] { buttonsAtTicks.push_back(desktop.input().pressedMouseButtons()); });
    mouse.longPress({500, 400}, 1.0);
    EXPECT_EQ(buttonsAtTicks, (std::vector<unsigned>{1u}));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NEAR(seen.back().timestamp - seen[seen.size() - 2].timestamp, 1.0, 1e-9);
    EXPECT_EQ(desktop.input().pressedMouseButtons(), 0u);
}

TEST_F(EventRoutingTest, SwipesCarryPhasesPreciseDeltasAndTheInvertedFlag) {
    mouse.moveTo({500, 600});
    seen.clear();
    // Three steps and two momentum steps give eight events: began, three changed and ended, then
    // the momentum began, changed and ended.
    trackpad.swipe(SwipeDirection::up, 60, {.steps = 3, .momentumSteps = 2});
    std::vector<std::pair<EventPhase, EventPhase>> phases;
    double sumY = 0;
    for (const Event& e : seen) {
        ASSERT_EQ(e.type, EventType::scrollWheel);
        EXPECT_TRUE(e.hasPreciseScrollingDeltas);
        EXPECT_TRUE(e.isDirectionInvertedFromDevice);
        phases.emplace_back(e.phase, e.momentumPhase);
        // Momentum deltas are left out of the sum, which must then equal the whole 60-point swipe,
        // negative under natural scrolling.
        if (e.momentumPhase == EventPhase::none) sumY += e.scrollingDeltaY;
    }
    using P = EventPhase;
    EXPECT_EQ(phases, (std::vector<std::pair<P, P>>{{P::began, P::none},
                                                    {P::changed, P::none},
                                                    {P::changed, P::none},
                                                    {P::changed, P::none},
                                                    {P::ended, P::none},
                                                    {P::none, P::began},
                                                    {P::none, P::changed},
                                                    {P::none, P::ended}}));
    // Natural scrolling: fingers up give negative deltas; the classic setting the opposite.
    EXPECT_DOUBLE_EQ(sumY, -60);
    seen.clear();
    trackpad.swipe(SwipeDirection::right, 30, {.steps = 3, .naturalScrolling = false});
    EXPECT_FALSE(seen.front().isDirectionInvertedFromDevice);
    // 30 points over 3 steps is 10 points a step, and seen[1] is the first changed event.
    EXPECT_DOUBLE_EQ(seen[1].scrollingDeltaX, -10);

    seen.clear();
    trackpad.wheel(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].hasPreciseScrollingDeltas);
    EXPECT_EQ(seen[0].phase, EventPhase::none);
    EXPECT_EQ(seen[0].windowNumber, window->windowNumber())
        << "scrolls go to the window under the pointer";
}

TEST_F(EventRoutingTest, KeysGoToTheFrontmostApplicationOrTheProgramsKeyWindow) {
    // Makes the Panel the key window, so keys go to it while the program is frontmost.
    desktop.windowServer().setKeyWindow(own);
    mouse.moveTo({700, 500});
    seen.clear();
    keyboard.press('a');
    EXPECT_EQ(seen.back().location, (ScreenPoint{700, 500}));
    EXPECT_EQ(seen[0].windowNumber, own) << "the program is frontmost at first";
    desktop.activate(*editor);
    seen.clear();
    keyboard.press('a', {platform::ModifierFlags::command});
    EXPECT_EQ(seen[1].windowNumber, window->windowNumber());
    EXPECT_EQ(seen[1].modifierFlags.rawValue, platform::ModifierFlags::command);
    EXPECT_EQ(desktop.input().modifierFlags().rawValue, 0u) << "released after the press";

    advance(2.5);
    // Time is simulated, so the gap since the last key down is exactly the 2.5 s advanced.
    EXPECT_DOUBLE_EQ(desktop.input().secondsSinceLastEvent(EventType::keyDown), 2.5);
}

}  // namespace
}  // namespace tallowmere::testing
