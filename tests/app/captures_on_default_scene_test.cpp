// Captures hold what the screen shows. On the default scene, with Screen
// Recording allowed, a screenshot of an area over Finder's list, over
// TextEdit's text, over the browser's page or over the menu bar is the
// screen's picture of that area pixel for pixel, and a pin of TextEdit
// floats over it exactly what it shows.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/png.h"
#include "support/build_paths.h"
#include "support/desktop/screen_pictures.h"
#include "windows/window_pin_controller.h"

namespace tallowmere::testing {
namespace {

namespace fs = std::filesystem;
using platform::AXRect;
using platform::ScreenRect;

class CapturesOnDefaultSceneTest : public AppDelegateTest {
protected:
    void SetUp() override {
        // Finder's window shows the home folder: a few rows to see, and the
        // desktop folder screenshots are saved in, as a Mac has one.
        fs::create_directories(home() / "Photos");
        fs::create_directories(home() / "Desktop");
        for (const char* name : {"budget.numbers", "notes.txt", "report.txt"}) std::ofstream(home() / name) << name;
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop/default.json", home()));
        setup.grantScreenCapture();
        // Started for a Finder request: no main window covers the others.
        launch({"--finder-action"});
        runUntilIdle();
        // The person waits for Finder's list to fill.
        auto finder = windowOf("com.apple.finder");
        ASSERT_TRUE(finder);
        (void)setup.finderItem(*finder, "report.txt");
    }

    ScreenRect onScreen(const AXRect& rect) const { return desktop.screens().toScreen(rect); }
    // A screenshot of `area` from the status menu; the toast that confirms
    // it goes before the next picture is taken.
    std::optional<platform::Bitmap> screenshot(ScreenRect area) {
        auto picture = screenshotFromStatusMenu(area);
        advance(1);
        return picture;
    }
    std::shared_ptr<platform::SimulatedWindow> windowOf(const std::string& bundleIdentifier) {
        auto app = desktop.application(bundleIdentifier);
        return app && !app->windows().empty() ? app->windows().front() : nullptr;
    }
};

TEST_F(CapturesOnDefaultSceneTest, AScreenshotHoldsThePixelsTheScreenShows) {
    struct Case {
        const char* over;
        AXRect area;
    } cases[] = {
        {"Finder's buttons, sidebar and list", {50, 60, 460, 170}},
        {"TextEdit's text and its selection", {770, 392, 420, 60}},
        {"the browser's page", {530, 82, 220, 120}},
        {"the menu bar and the status items", {1000, 0, 512, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        const ScreenRect area = onScreen(c.area);
        const auto seen = screenPicture(area);
        ASSERT_GT(distinctPixels(seen), 8u) << "the area shows no text";
        const auto taken = screenshot(area);
        ASSERT_TRUE(taken) << "the screenshot is saved";
        ASSERT_EQ(taken->pixelsWide(), seen.pixelsWide());
        ASSERT_EQ(taken->pixelsHigh(), seen.pixelsHigh());
        EXPECT_TRUE(taken->pixels() == seen.pixels()) << "the screenshot is not what the person saw there";
    }
}

TEST_F(CapturesOnDefaultSceneTest, APinOfTextEditShowsItsText) {
    const auto textEdit = windowOf("com.apple.TextEdit");
    ASSERT_TRUE(textEdit);
    // Inside the mirror's rounded corners.
    const double corner = WindowPinController::cornerRadius;
    const ScreenRect inside = onScreen(textEdit->axFrame()).insetBy(corner, corner);
    const auto unpinned = screenPicture(inside);
    ASSERT_GT(distinctPixels(unpinned), 8u);

    chooseFromStatusMenu("钉住当前窗口（只读镜像）");
    const auto& pin = *delegate().windowPinController();
    ASSERT_TRUE(pin.pinnedWindow);
    EXPECT_EQ(pin.pinnedWindow->windowID, static_cast<std::uint32_t>(textEdit->windowNumber()));
    ASSERT_TRUE(pin.mirrorPanel && pin.mirrorPanel->isVisible());
    EXPECT_EQ(pin.mirrorPanel->frame(), onScreen(textEdit->axFrame()));
    advance(WindowPinController::refreshInterval);
    const auto pinned = screenPicture(inside);
    EXPECT_TRUE(pinned.pixels() == unpinned.pixels()) << "the mirror over TextEdit does not show its text";
}

}  // namespace
}  // namespace tallowmere::testing
