#include "platform/desktop/window_server.h"

#include <gtest/gtest.h>

#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/gfx/canvas.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

using platform::AXRect;
using platform::ScreenRect;
using platform::WindowInfo;
using platform::WindowOrderingMode;
namespace WindowListOption = platform::WindowListOption;
namespace WindowLevel = platform::WindowLevel;

class WindowServerTest : public SimulatedDesktopTest {
  protected:
    // Each test gets new windows, so window numbers and order never carry over from one test to
    // the next.
    void SetUp() override {
        editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
        notes = editor->addWindow({.title = "Notes", .frame = {100, 100, 800, 600}});
        todo = editor->addWindow({.title = "Todo", .frame = {150, 150, 400, 300}});
    }
    platform::WindowServer& server() { return desktop.windowServer(); }

    // relativeTo is a window number that only the above, below and including options use; 0
    // otherwise. A withheld name is listed as "?".
    std::vector<std::string> listedTitles(unsigned options, int relativeTo = 0) {
        std::vector<std::string> titles;
        for (const WindowInfo& info : server().windowList(options, relativeTo)) {
            titles.push_back(info.name.value_or("?"));
        }
        return titles;
    }

    std::shared_ptr<platform::SimulatedApplication> editor;
    std::shared_ptr<platform::SimulatedWindow> notes, todo;
};

// Status-level windows list before every normal-level window, whatever their order of
// registration. The Status frame {1300, 876, 24, 24} is in bottom-left coordinates and lists at y
// 0 from the top, because 900 - 876 - 24 = 0 on the 900-point-high primary screen.
TEST_F(WindowServerTest, ListsFrontToBackByLevelWithTheProgramsOwnWindows) {
    setup.grantScreenCapture();
    const int status = server().registerOwnWindow({.frame = {1300, 876, 24, 24},
                                                   .title = "Status",
                                                   .level = WindowLevel::status,
                                                   .visible = true});
    const int panel = server().registerOwnWindow(
        {.frame = {600, 300, 300, 200}, .title = "Panel", .visible = true});
    // Registered without visible, Hidden is left out of the on-screen list but still counted among
    // all 5 windows.
    const int hidden = server().registerOwnWindow({.frame = {0, 0, 10, 10}, .title = "Hidden"});
    EXPECT_EQ(listedTitles(WindowListOption::onScreenOnly),
              (std::vector<std::string>{"Status", "Panel", "Todo", "Notes"}));
    EXPECT_EQ(listedTitles(WindowListOption::all).size(), 5u) << "off-screen windows too";

    // Ordered below Notes, Panel moves behind both editor windows, to the back of the normal
    // level.
    server().orderOwnWindow(panel, WindowOrderingMode::below, notes->windowNumber());
    EXPECT_EQ(listedTitles(WindowListOption::onScreenOnly),
              (std::vector<std::string>{"Status", "Todo", "Notes", "Panel"}));
    server().orderOwnWindow(hidden, WindowOrderingMode::above, todo->windowNumber());
    EXPECT_EQ(listedTitles(WindowListOption::onScreenAboveWindow, notes->windowNumber()),
              (std::vector<std::string>{"Status", "Hidden", "Todo"}));
    EXPECT_EQ(
        listedTitles(WindowListOption::onScreenBelowWindow | WindowListOption::includingWindow,
                     notes->windowNumber()),
        (std::vector<std::string>{"Notes", "Panel"}));
    // includingWindow on its own yields just the given window.
    EXPECT_EQ(listedTitles(WindowListOption::includingWindow, status),
              (std::vector<std::string>{"Status"}));

    // Own windows list in top-left coordinates, like every other window.
    EXPECT_EQ(server().windowInfo(status)->bounds, (AXRect{1300, 0, 24, 24}));
    EXPECT_EQ(server().windowInfo(status)->layer, WindowLevel::status);
    // Ordering a window out takes it off screen. Removing a window drops it from every list.
    server().orderOwnWindow(hidden, WindowOrderingMode::out);
    server().removeOwnWindow(panel);
    EXPECT_EQ(listedTitles(WindowListOption::onScreenOnly),
              (std::vector<std::string>{"Status", "Todo", "Notes"}));
}

// The program's own order of its windows, which its activation brings
// forward, is the window server's: each ordering moves the window there too.
TEST_F(WindowServerTest, TheProgramsWindowsKeepTheOrderTheyWereLastGiven) {
    // Made first, the status window stays behind the others in the program's
    // list, where it cannot hide a window put one place too far back.
    const int status = server().registerOwnWindow(
        {.frame = {1300, 876, 24, 24}, .title = "Status", .level = WindowLevel::status, .visible = true});
    // Registered in this order, the program's list starts as Third, Second, First, with the newest
    // window in front.
    const int first = server().registerOwnWindow({.frame = {100, 100, 300, 200}, .title = "First", .visible = true});
    const int second = server().registerOwnWindow({.frame = {150, 150, 300, 200}, .title = "Second", .visible = true});
    const int third = server().registerOwnWindow({.frame = {200, 200, 300, 200}, .title = "Third", .visible = true});
    // Reads the program's own list, front to back. The status window is left out so that each step
    // compares only the three normal windows.
    const auto order = [&] {
        std::vector<std::string> titles;
        for (const auto& window : desktop.currentApplication().windows()) {
            if (window->windowNumber() != status) titles.push_back(window->title());
        }
        return titles;
    };
    // A relativeTo of 0 means the front or back of the whole level, depending on the mode. Any
    // other value places the window just above or below that window.
    struct Step {
        const char* what;
        int window;
        WindowOrderingMode mode;
        int relativeTo;
        std::vector<std::string> order;
    } steps[] = {
        {"the first in front", first, WindowOrderingMode::above, 0, {"First", "Third", "Second"}},
        {"the third at the back", third, WindowOrderingMode::below, 0, {"First", "Second", "Third"}},
        {"the third just behind the first", third, WindowOrderingMode::below, first, {"First", "Third", "Second"}},
        {"the second just in front of the third", second, WindowOrderingMode::above, third, {"First", "Second", "Third"}},
        {"the third in front of another application's window", third, WindowOrderingMode::above,
         todo->windowNumber(), {"Third", "First", "Second"}},
        {"the first behind a window of another level: behind its own level", first, WindowOrderingMode::below, status,
         {"Third", "Second", "First"}},
    };
    // Each step starts from the order the step before left: after the fifth, Third stands in front
    // of First even though it was placed relative to another application's window.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        server().orderOwnWindow(step.window, step.mode, step.relativeTo);
        EXPECT_EQ(order(), step.order);
    }
    // Ordered below a window of a higher level, First goes behind every normal window, including
    // the editor's.
    EXPECT_EQ(listedTitles(WindowListOption::onScreenOnly).back(), "First") << "behind every window of its level";
    // Raised by the window server (another level given), it is in front too.
    server().setOwnWindowLevel(second, WindowLevel::floating);
    // A higher level brings Second to the front of the program's own list as well as the server's.
    EXPECT_EQ(order().front(), "Second");
}

// Without permission, the program's own window keeps its name while the editor's show as "?". The
// request is refused but still counted once.
TEST_F(WindowServerTest, OtherApplicationsWindowNamesNeedScreenCapturePermission) {
    server().registerOwnWindow({.frame = {600, 300, 300, 200}, .title = "Panel", .visible = true});
    EXPECT_EQ(listedTitles(WindowListOption::onScreenOnly),
              (std::vector<std::string>{"Panel", "?", "?"}));
    EXPECT_FALSE(server().captureWindow(notes->windowNumber()));
    EXPECT_FALSE(server().requestScreenCaptureAccess());
    EXPECT_EQ(server().screenCaptureRequestCount(), 1);
    setup.grantScreenCapture();
    EXPECT_EQ(listedTitles(WindowListOption::onScreenOnly),
              (std::vector<std::string>{"Panel", "Todo", "Notes"}));
}

TEST_F(WindowServerTest, ClickThroughWindowsAreNotUnderThePointer) {
    const int overlay = server().registerOwnWindow({.frame = {0, 0, 1440, 900},
                                                    .title = "Overlay",
                                                    .level = WindowLevel::popUpMenu,
                                                    .visible = true,
                                                    .ignoresMouseEvents = true});
    EXPECT_EQ(server().windowAt({300, 500}), todo);
    server().setOwnWindowIgnoresMouseEvents(overlay, false);
    EXPECT_EQ(server().windowAt({300, 500})->windowNumber(), overlay);
}

TEST_F(WindowServerTest, CapturesPictureTheWindowAsItWasCaptured) {
    setup.grantScreenCapture();
    auto image = server().captureWindow(todo->windowNumber());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{400, 300}));
    todo->setTitle("Renamed later");
    todo->setFrame({0, 0, 10, 10});
    auto bitmap = image->render(1);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixelsWide(), 400);
    const auto body = bitmap->pixel(200, 200), bar = bitmap->pixel(5, 10);
    EXPECT_EQ(body.red, 255) << "a white window body";
    EXPECT_LT(bar.red, 240) << "a grey title bar at the top";
    // The same window captured again draws the same pixels.
    auto again = server().captureWindow(notes->windowNumber())->render(1);
    auto twice = server().captureWindow(notes->windowNumber())->render(1);
    ASSERT_TRUE(again && twice);
    EXPECT_TRUE(*again == *twice);

    notes->setMinimized(true);
    // A minimized window is off screen, so it cannot be captured.
    EXPECT_FALSE(server().captureWindow(notes->windowNumber())) << "not on screen";
}

// Own windows reach a screen capture only through the drawOwnWindow callback. This test never
// grants permission.
TEST_F(WindowServerTest, ScreenCapturesDrawOwnWindowsThroughTheUiLayer) {
    const int panel = server().registerOwnWindow(
        {.frame = {1000, 100, 200, 100}, .title = "Panel", .visible = true});
    std::vector<int> drawn;
    server().drawOwnWindow = [&](platform::Canvas& canvas,
                                 const platform::SimulatedWindow& window) {
        drawn.push_back(window.windowNumber());
        canvas.setFillColor(platform::Color::sRGB(1, 0, 0));
        canvas.fillRect(platform::rect_cast<platform::LocalSpace>(window.screenFrame()));
    };
    // The rect {900, 50, 400, 200} covers all of Panel's frame {1000, 100, 200, 100}.
    auto shot = server().captureScreenRect({900, 50, 400, 200});
    ASSERT_TRUE(shot);
    auto bitmap = shot->render(1);
    ASSERT_TRUE(bitmap);
    // The callback runs once, for Panel only: the editor's windows are never passed to it.
    EXPECT_EQ(drawn, (std::vector<int>{panel}));
    // Screen (1100, 150) is 200 pt from the capture's left and 100 pt up from its bottom.
    EXPECT_EQ(bitmap->pixel(200, 100).red, 255);
    EXPECT_EQ(bitmap->pixel(200, 100).green, 0);
    // Without permission the editor's windows are not in the picture: the desktop shows.
    auto behind = server().captureScreenRect({100, 300, 50, 50})->render(1);
    ASSERT_TRUE(behind);
    EXPECT_LT(behind->pixel(25, 25).red, 100);
}

}  // namespace
}  // namespace tallowmere::testing
