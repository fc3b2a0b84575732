/*
 * Tests WindowPinController, which pins the focused window by laying a floating, click-through
 * mirror panel over it. On each refreshInterval tick it captures the window, updates the mirror's
 * picture and moves the panel to the window's frame. toggle either pins or returns a
 * WindowPinError, and a second toggle unpins. A tick ends the pin on its own once the window can
 * no longer be seen, and shows an alert if Screen Recording was switched off. The fixture grants
 * Accessibility and screen capture before every test, and some cases revoke them.
 */
#include "windows/window_pin_controller.h"

#include <gtest/gtest.h>

#include "localization/interface_language.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/system_settings_application.h"
#include "platform/desktop/workspace.h"
#include "platform/desktop/window_level.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/desktop/screen_pictures.h"
#include "support/geometry_printing.h"
#include "support/pixel_matching.h"

namespace tallowmere {
namespace {

using platform::AXRect;
using platform::ScreenRect;
using platform::SimulatedWindow;
using platform::WindowSpec;

class WindowPinControllerTest : public testing::DesktopTest {
protected:
    WindowPinControllerTest() {
        setup.grantAccessibility();
        setup.grantScreenCapture();
    }

    // A window of its own application, in front.
    std::shared_ptr<SimulatedWindow> frontWindow(WindowSpec spec, std::string name = "Editor") {
        return setup.addFrontWindow({.bundleIdentifier = "com.example." + name, .name = name}, std::move(spec));
    }
    // What the mirror shows now, as pixels.
    platform::Bitmap mirrorPicture() const {
        // EXPECT records the failure but lets the test go on; an empty bitmap is returned so the
        // comparisons fail without dereferencing a missing image.
        EXPECT_TRUE(pin->mirrorImageView && pin->mirrorImageView->image());
        if (!pin->mirrorImageView || !pin->mirrorImageView->image()) return {};
        return pin->mirrorImageView->image()->render().value();
    }
    static bool pinned(const WindowPinController::ToggleResult& result) {
        // ToggleResult holds either a bool or a WindowPinError, and the window counts as pinned
        // only when it holds true.
        const bool* value = std::get_if<bool>(&result);
        return value && *value;
    }

    std::shared_ptr<WindowPinController> pin = std::make_shared<WindowPinController>();
};

TEST_F(WindowPinControllerTest, MirrorShowsANewPictureEveryTwelfthOfASecondAndFollowsTheWindow) {
    // In screen coordinates this frame is y = 900 − 124 − 300 = 476, which is where the panel must
    // sit.
    auto window = frontWindow({.title = "Report", .frame = {100, 124, 400, 300}, .content = "frame 0"});
    ASSERT_TRUE(pinned(pin->toggle(std::nullopt)));
    ASSERT_TRUE(pin->pinnedWindow);
    EXPECT_EQ(pin->pinnedWindow->title, "Report");
    ASSERT_TRUE(pin->mirrorPanel && pin->mirrorPanel->isVisible());
    EXPECT_EQ(pin->mirrorPanel->frame(), ScreenRect(100, 476, 400, 300)) << "exactly over the window";
    EXPECT_TRUE(pin->mirrorPanel->ignoresMouseEvents()) << "read-only: clicks go through";
    EXPECT_EQ(pin->mirrorPanel->level(), platform::WindowLevel::floating);

    // The window's content changes between ticks; each tick shows the new one.
    constexpr double interval = WindowPinController::refreshInterval;
    std::vector<platform::Bitmap> pictures{mirrorPicture()};
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        window->setContent("frame " + std::to_string(tick));
        // At half an interval the tick has not fired, so the picture is still the previous one.
        advance(interval * 0.5);
        EXPECT_EQ(mirrorPicture(), pictures.back()) << "not before the tick";
        // 0.5 + 0.6 = 1.1 intervals have passed, one tick has fired and the new content is shown.
        advance(interval * 0.6);
        pictures.push_back(mirrorPicture());
        EXPECT_NE(pictures[pictures.size() - 2], pictures.back()) << "the new content shows";
    }
    const int captures = desktop.windowServer().captureCount();
    advance(1.0);
    // A refreshInterval of one twelfth of a second gives twelve captures in one second.
    EXPECT_EQ(desktop.windowServer().captureCount() - captures, 12) << "twelve captures a second";

    // The new frame converts to y = 900 − 224 − 350 = 326; one tick later the panel follows it.
    window->setFrame({300, 224, 500, 350});
    advance(WindowPinController::refreshInterval);
    EXPECT_EQ(pin->mirrorPanel->frame(), ScreenRect(300, 326, 500, 350)) << "the mirror moved with the window";

}

// The pin ends by itself once the window cannot be read or captured, and
// the next menu shows nothing pinned.
TEST_F(WindowPinControllerTest, PinEndsWithinATickWhenTheWindowCanNoLongerBeSeen) {
    struct Case {
        const char* what;
        std::function<void(SimulatedWindow&)> act;
    } cases[] = {
        {"closed", [](SimulatedWindow& w) { w.close(); }},
        {"minimised", [](SimulatedWindow& w) { w.setMinimized(true); }},
        {"its application hidden", [](SimulatedWindow& w) { w.application()->setHidden(true); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = frontWindow({.title = "W", .frame = {100, 124, 400, 300}}, "App" + std::to_string(++number));
        ASSERT_TRUE(pinned(pin->toggle(std::nullopt)));
        c.act(*window);
        // One interval is enough for the tick to notice the window is gone and end the pin.
        advance(WindowPinController::refreshInterval);
        EXPECT_FALSE(pin->pinnedWindow);
        EXPECT_FALSE(pin->mirrorPanel);
        EXPECT_TRUE(windows.visible().empty()) << "the mirror is gone from the screen";
        const int captures = desktop.windowServer().captureCount();
        advance(1.0);
        // No captures during a further second shows the refresh timer was stopped, not merely left
        // idle.
        EXPECT_EQ(desktop.windowServer().captureCount(), captures) << "the timer stopped";
    }
    EXPECT_TRUE(alerts.shown().empty()) << "a pin that ended with its window was explained";
}

// Screen Recording turned off while a window is pinned: the picture goes,
// and an alert says why and offers the setting, as the screenshot tool does.
TEST_F(WindowPinControllerTest, APinEndedByScreenRecordingTurnedOffSaysWhy) {
    // The alert texts are checked in Simplified Chinese, so they must come from the current
    // interface language.
    InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
    frontWindow({.title = "Report", .frame = {100, 124, 400, 300}});
    ASSERT_TRUE(pinned(pin->toggle(std::nullopt)));
    // The first button is answered in advance; it opens the Screen Recording page of System
    // Settings.
    alerts.answer(platform::ModalResponses::alertFirstButton);
    setup.grantScreenCapture(false);
    advance(WindowPinController::refreshInterval);
    // Lets the alert, its answer and the URL opening finish before the checks.
    runUntilIdle();

    EXPECT_FALSE(pin->pinnedWindow);
    EXPECT_TRUE(windows.visible().empty()) << "the mirror is still on the screen";
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "窗口已取消钉住");
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "屏幕与系统音频录制已关闭，钉住的窗口无法再显示。请在系统设置中允许，然后重新钉住窗口。");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"打开系统设置", "取消"}));
    ASSERT_FALSE(desktop.workspace().openedURLs().empty());
    EXPECT_EQ(desktop.workspace().openedURLs().back(), platform::SystemSettingsApplication::screenRecordingPageURL);
}

TEST_F(WindowPinControllerTest, ToggleRefusesWithTheReasonAndUnpinsASecondTime) {
    struct Case {
        const char* what;
        bool trusted, captureAllowed;
        // Shifts the window server's bounds away from the Accessibility frame; 12 + 12 = 24 points
        // of difference refuses the window, while 12 + 11 = 23 still pins it.
        platform::BoundsOffset serverOffset;
        bool frontmostIsSelf;
        std::optional<WindowPinError> expected;
    } cases[] = {
        {"no Accessibility trust", false, true, {}, false, WindowPinError::accessibilityRequired},
        {"no screen recording", true, false, {}, false, WindowPinError::screenRecordingRequired},
        {"only this program was active", true, true, {}, true, WindowPinError::noFocusedWindow},
        {"window server bounds 24 pt off", true, true, {0, -12, 0, 12}, false, WindowPinError::noFocusedWindow},
        {"window server bounds 23 pt off", true, true, {0, -12, 0, 11}, false, std::nullopt},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup.grantAccessibility(c.trusted);
        setup.grantScreenCapture(c.captureAllowed);
        frontWindow({.title = "W", .frame = {100, 124, 400, 300}, .serverBoundsOffset = c.serverOffset},
                    "App" + std::to_string(++number));
        // With this program frontmost, there is no other application's window to pin.
        if (c.frontmostIsSelf) desktop.activate(desktop.currentApplication());
        // Only the missing-Screen-Recording refusal asks for capture access, and it asks exactly
        // once.
        const int requests = desktop.windowServer().screenCaptureRequestCount();
        auto result = pin->toggle(std::nullopt);
        if (c.expected) {
            ASSERT_TRUE(std::holds_alternative<WindowPinError>(result));
            EXPECT_EQ(std::get<WindowPinError>(result), *c.expected);
            EXPECT_FALSE(pin->pinnedWindow);
            EXPECT_EQ(desktop.windowServer().screenCaptureRequestCount() - requests,
                      *c.expected == WindowPinError::screenRecordingRequired ? 1 : 0);
        } else {
            EXPECT_TRUE(pinned(result));
            auto second = pin->toggle(std::nullopt);
            ASSERT_TRUE(std::holds_alternative<bool>(second));
            EXPECT_FALSE(std::get<bool>(second)) << "the second toggle unpins";
            EXPECT_FALSE(pin->pinnedWindow);
            // Unpinning also drops the refresh timer.
            EXPECT_FALSE(pin->refreshTimer);
        }
    }
}

TEST_F(WindowPinControllerTest, PinsTheNearestWindowAndNamesAnUntitledOneAfterItsApplication) {
    auto app = setup.addApplication({.bundleIdentifier = "com.example.viewer", .name = "Viewer"});
    // Both windows are untitled and one point apart, so the match must go by frame distance.
    auto behind = app->addWindow({.title = "", .frame = {100, 124, 400, 300}});
    auto nearer = app->addWindow({.title = "", .frame = {101, 124, 400, 300}});
    nearer->raise();
    desktop.activate(*app);
    // The focused window is `nearer`; `behind` lies within the threshold too
    // but one point further.
    ASSERT_TRUE(pinned(pin->toggle(app->processIdentifier())));
    EXPECT_EQ(pin->pinnedWindow->windowID, static_cast<std::uint32_t>(nearer->windowNumber()));
    // An untitled window is named after its application.
    EXPECT_EQ(pin->pinnedWindow->title, "Viewer");

    // Equal scores: the window in front wins.
    auto twin = app->addWindow({.title = "", .frame = {101, 124, 400, 300}});
    twin->raise();
    EXPECT_EQ(pin->matchingWindowID(nearer->handle(), app->processIdentifier()),
              static_cast<std::uint32_t>(twin->windowNumber()));
    (void)behind;
}

// The point of a pin: the pinned window stays in sight when another one
// comes in front, as it looked uncovered: the pin's area shows the pinned
// window's own pixels, not the window in front. The picture is written to
// renderings/windows/window_pin.png for a person to look at.
TEST_F(WindowPinControllerTest, PinnedWindowStaysInSightAboveTheWindowInFront) {
    const AXRect frame{120, 140, 560, 420};
    auto pinnedOne = frontWindow({.title = "Reference", .frame = frame, .content = "Pinned text"});
    // Inside the rounded corners, which the mirror cuts its own way.
    const ScreenRect area =
        desktop.screens().toScreen(frame).insetBy(WindowPinController::cornerRadius, WindowPinController::cornerRadius);
    const auto uncovered = testing::screenPicture(area);
    ASSERT_FALSE(uncovered.isEmpty());
    ASSERT_TRUE(pinned(pin->toggle(std::nullopt)));
    // This window covers the whole pinned frame from (80, 100) to (980, 700), so only the mirror
    // can keep the pinned pixels in sight.
    auto cover = frontWindow({.title = "Editor", .frame = {80, 100, 900, 600}, .content = "Other text"}, "Other");
    // One tick lets the mirror redraw above the new front window.
    advance(WindowPinController::refreshInterval);
    ASSERT_TRUE(pin->pinnedWindow);

    EXPECT_EQ(testing::differingPixels(testing::screenPicture(area), uncovered), 0)
        << "the pin does not show the pinned window";
    // Saves the screen for a person to inspect.
    ASSERT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("windows") / "window_pin.png").ok());
    ASSERT_FALSE(pinned(pin->toggle(std::nullopt)));
    // After unpinning, the covering window shows through, proving the earlier match came from the
    // mirror.
    EXPECT_GT(testing::differingPixels(testing::screenPicture(area), uncovered), 0)
        << "the other window does not cover the pinned one: the pin showed nothing of its own";
    (void)pinnedOne;
    (void)cover;
}

}  // namespace
}  // namespace tallowmere
