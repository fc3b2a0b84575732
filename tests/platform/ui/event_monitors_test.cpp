/*
 * Exercises EventMonitors on the simulated desktop. A titled window holds a PressCounter, and
 * mouse, scroll and key events are posted straight to the desktop. Local monitors run for events
 * bound for this program's windows and can swallow or replace an event by returning an empty or
 * changed optional. Global monitors only observe events that land elsewhere. The tests cover
 * masks, removal by token, windows that let clicks through, the accessibility trust needed for
 * other applications' keys, and removal during dispatch.
 */
#include <gtest/gtest.h>

#include "platform/desktop/dock.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// A view that counts the presses that reach it.
class PressCounter final : public View {
public:
    // The constructor is private, so a PressCounter can only be created through make, already
    // owned by a shared_ptr.
    static std::shared_ptr<PressCounter> make(Rect frame) { return std::shared_ptr<PressCounter>(new PressCounter(frame)); }
    void mouseDown(const Event&) override { ++presses; }
    int presses = 0;

private:
    explicit PressCounter(Rect frame) : View(frame) {}
};

class EventMonitorsTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
        content = PressCounter::make({0, 0, 400, 300});
        window->setContentView(content);
        window->orderFront();
    }

    void press(ScreenPoint point) {
        // A down and an up at one screen point. Only the down reaches mouseDown, so each press
        // adds one to presses.
        desktop.post(Event::mouse(EventType::leftMouseDown, point));
        desktop.post(Event::mouse(EventType::leftMouseUp, point));
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<PressCounter> content;
    // insideWindow falls within the window's 100 to 500 by 100 to 400. onDesktop lies outside it.
    const ScreenPoint insideWindow{200, 200};
    const ScreenPoint onDesktop{900, 600};
};

TEST_F(EventMonitorsTest, LocalMonitorThatSwallowsAPressKeepsItFromTheWindow) {
    int seen = 0;
    auto token = EventMonitors::shared().addLocalMonitor(eventMask(EventType::leftMouseDown), [&](const Event&) {
        ++seen;
        // An empty optional swallows the event, so the window never receives it.
        return std::optional<Event>{};
    });
    ASSERT_TRUE(token);

    press(insideWindow);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(content->presses, 0) << "a swallowed press still reached the window";

    // After removal by token the monitor is not called again, and the next press reaches the view.
    EventMonitors::shared().removeMonitor(*token);
    press(insideWindow);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(content->presses, 1);
}

TEST_F(EventMonitorsTest, LocalMonitorMayChangeTheEventItPasses) {
    // Monitors run in the order they were added. This one sets clickCount to 2, and the second
    // receives that changed copy.
    EventMonitors::shared().addLocalMonitor(eventMask(EventType::leftMouseDown), [](const Event& event) {
        Event changed = event;
        changed.clickCount = 2;
        return std::optional<Event>(changed);
    });
    int clickCountSeen = 0;
    EventMonitors::shared().addLocalMonitor(eventMask(EventType::leftMouseDown), [&](const Event& event) {
        clickCountSeen = event.clickCount;
        return std::optional<Event>(event);
    });
    press(insideWindow);
    EXPECT_EQ(clickCountSeen, 2);
    EXPECT_EQ(content->presses, 1);
}

// The Dock is another application: a click on it is seen as the desktop's.
TEST_F(EventMonitorsTest, GlobalMonitorSeesOnlyEventsOutsideTheProgramsWindows) {
    // A 64-point dock on the bottom edge. Its strip's centre is a point that belongs to no window
    // of this program.
    desktop.screens().setDock({.edge = DockEdge::bottom, .size = 64});
    const ScreenPoint onDock = desktop.dock().layout()->strip.center();
    std::vector<ScreenPoint> global, local;
    const auto mask = eventMask(EventType::leftMouseDown) | eventMask(EventType::leftMouseUp);
    EventMonitors::shared().addGlobalMonitor(mask, [&](const Event& event) { global.push_back(event.location); });
    EventMonitors::shared().addLocalMonitor(mask, [&](const Event& event) {
        local.push_back(event.location);
        return std::optional<Event>(event);
    });

    press(insideWindow);
    press(onDesktop);
    press(onDock);

    // Both down and up are in the mask, so each press yields two entries. Local sees only the
    // window's pair; global sees the desktop and dock pairs in posting order.
    EXPECT_EQ(local, (std::vector<ScreenPoint>{insideWindow, insideWindow}));
    EXPECT_EQ(global, (std::vector<ScreenPoint>{onDesktop, onDesktop, onDock, onDock}));
}

TEST_F(EventMonitorsTest, ClicksPassThroughAWindowThatIgnoresTheMouse) {
    // The overlay covers the whole 1440 by 900 screen above the window but ignores the mouse. The
    // inside press therefore reaches the view and counts as this program's, and only the desktop
    // press reaches the global monitor.
    auto overlay = Window::make(ScreenRect{0, 0, 1440, 900}, WindowStyleMask::borderless);
    overlay->setLevel(WindowLevel::floating);
    overlay->setIgnoresMouseEvents(true);
    overlay->orderFront();
    int globalPresses = 0;
    EventMonitors::shared().addGlobalMonitor(eventMask(EventType::leftMouseDown), [&](const Event&) { ++globalPresses; });

    press(insideWindow);
    press(onDesktop);
    EXPECT_EQ(content->presses, 1) << "the overlay took a click meant for the window below";
    EXPECT_EQ(globalPresses, 1);
}

TEST_F(EventMonitorsTest, MaskSelectsTheEventTypes) {
    int scrolls = 0;
    EventMonitors::shared().addGlobalMonitor(eventMask(EventType::scrollWheel), [&](const Event&) { ++scrolls; });
    press(onDesktop);
    desktop.post(Event::scroll(onDesktop, 0, 10, EventPhase::began));
    EXPECT_EQ(scrolls, 1);
    // A zero mask is rejected: adding the monitor returns no token.
    EXPECT_FALSE(EventMonitors::shared().addGlobalMonitor(0, [](const Event&) {}));
}

TEST_F(EventMonitorsTest, GlobalKeyEventsNeedAccessibilityTrust) {
    auto other = desktop.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(other);
    (*other)->runningApplication()->activate({.ignoringOtherApps = true});
    int keys = 0;
    EventMonitors::shared().addGlobalMonitor(eventMask(EventType::keyDown), [&](const Event&) { ++keys; });

    desktop.post(Event::key(EventType::keyDown, KeyCode::a, "a"));
    EXPECT_EQ(keys, 0);
    desktop.accessibility().setTrusted(true);
    desktop.post(Event::key(EventType::keyDown, KeyCode::a, "a"));
    EXPECT_EQ(keys, 1);
}

TEST_F(EventMonitorsTest, MonitorRemovedByAnEarlierOneIsNotCalled) {
    int secondCalls = 0;
    std::optional<EventMonitorToken> second;
    // The first monitor removes the second during the same dispatch. The removed one must not run
    // for the event already in flight, which leaves one global monitor.
    EventMonitors::shared().addGlobalMonitor(eventMask(EventType::leftMouseDown), [&](const Event&) {
        if (second) EventMonitors::shared().removeMonitor(*second);
    });
    second = EventMonitors::shared().addGlobalMonitor(eventMask(EventType::leftMouseDown), [&](const Event&) { ++secondCalls; });
    press(onDesktop);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(EventMonitors::shared().globalMonitorCount(), 1u);
}

}  // namespace
}  // namespace tallowmere::platform
