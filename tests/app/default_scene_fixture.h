#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_delegate_fixture.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/button.h"
#include "support/build_paths.h"
#include "support/desktop/find_view.h"

namespace tallowmere::testing {

// A person on the default scene, with the main window open and the
// program in front.
class DefaultSceneTest : public AppDelegateTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop/default.json", home()));
        launch();
        runUntilIdle();
        advance(1);  // the main window's slide in ends
        ASSERT_TRUE(mainWindowIsShown());
        ASSERT_TRUE(application.isActive());
    }

    // A point below the menu bar where the window the person sees at the
    // front is one `wanted` picks, searched row by row from the top; none
    // when no such window shows anywhere.
    std::optional<platform::ScreenPoint> visiblePoint(
        const std::function<bool(const platform::SimulatedWindow&)>& wanted) {
        const double belowTheMenuBar = desktop.screens().primaryScreen()->visibleFrame().maxY();
        for (double y = belowTheMenuBar - 10; y > 70; y -= 20) {
            for (double x = 30; x < 1500; x += 30) {
                auto hit = desktop.windowServer().windowAt({x, y});
                if (hit && wanted(*hit)) return platform::ScreenPoint{x, y};
            }
        }
        return std::nullopt;
    }

    // Clicks a part of another application's window that no window of the
    // program covers, once the main window is dragged out of the way.
    void clickAnotherApplication() {
        dragMainWindowDown(400);
        const auto point = visiblePoint([](const platform::SimulatedWindow& window) { return !window.isOwnWindow(); });
        ASSERT_TRUE(point) << "no other application's window shows beside the program's";
        mouse.click(*point);
        ASSERT_FALSE(application.isActive());
    }
    void chooseFromStatusMenu(const std::vector<std::string>& titles) {
        menuBar.click(*delegate().statusItem());
        ASSERT_TRUE(menus.choosePath(titles));
    }
    void clickButton(const platform::Window& window, const std::string& title) {
        auto button = findView<platform::Button>(window.contentView(),
                                                 [&](const platform::Button& b) { return b.title() == title; });
        ASSERT_TRUE(button) << "no button \"" << title << "\" in " << window.title();
        window.contentView()->layoutSubtreeIfNeeded();
        mouse.click(button->convertToScreen(button->bounds().center()));
    }

    // The primary screen's picture as the person sees it, painted whole.
    platform::Bitmap screenPicture() {
        auto painter = platform::ScreenPainter::make(desktop.screens().primaryScreen(), 1);
        if (!painter) return {};
        (*painter)->update();
        return (*painter)->bitmap();
    }
    // What `window` shows on its own, on the desktop, in the pixels of the
    // primary screen's picture.
    platform::Bitmap pictureOfAlone(const platform::Window& window) {
        const auto frame = desktop.screens().primaryScreen()->frame();
        auto canvas = platform::CairoCanvas::make(frame.size);
        if (!canvas) return {};
        (*canvas)->translate(-frame.minX(), -frame.minY());
        (*canvas)->setFillColor(platform::ScreenSnapshot::desktopColor);
        (*canvas)->fillRect(platform::rect_cast<platform::LocalSpace>(frame));
        platform::ScreenSnapshot::drawOwnWindow(**canvas, window);
        return (*canvas)->bitmap();
    }
    // Whether two pictures of the primary screen hold the same pixels in
    // `area` (screen coordinates, whole points), every pixel compared.
    bool sameIn(const platform::Bitmap& a, const platform::Bitmap& b, platform::ScreenRect area) {
        const auto frame = desktop.screens().primaryScreen()->frame();
        const auto pixels = area.integral();
        const int left = static_cast<int>(pixels.minX() - frame.minX());
        const int top = static_cast<int>(frame.maxY() - pixels.maxY());
        if (pixels.isEmpty() || a.pixelsWide() != b.pixelsWide() || a.pixelsHigh() != b.pixelsHigh()) return false;
        for (int y = top; y < top + static_cast<int>(pixels.height()); ++y) {
            for (int x = left; x < left + static_cast<int>(pixels.width()); ++x) {
                if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
            }
        }
        return true;
    }
};

}  // namespace tallowmere::testing
