#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_delegate.h"
#include "localization/interface_language.h"
#include "mainwindow/main_window_controller.h"
#include "platform/gfx/png.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/window.h"
#include "screen/screenshot_controller.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {

// The program as its entry starts it: one AppDelegate made the
// application's delegate, then launching finished. The Finder-launch check
// waits for the main queue's next turn (`runUntilIdle()`).
class AppDelegateTest : public DesktopTest {
protected:
    // The interface's source language, so texts read as they are written.
    AppDelegateTest() { InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese); }

    // `made` sees the delegate before launching finishes.
    std::shared_ptr<AppDelegate> launch(std::vector<std::string> arguments = {},
                                        const std::function<void(AppDelegate&)>& made = {}) {
        application.setArguments(std::move(arguments));
        delegate_ = AppDelegate::make();
        if (made) made(*delegate_);
        application.setDelegate(delegate_);
        application.finishLaunching();
        return delegate_;
    }

    AppDelegate& delegate() { return *delegate_; }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    // The main window, when the program has made it.
    std::shared_ptr<platform::Window> mainWindow() {
        auto controller = delegate_ ? delegate_->mainWindowController() : nullptr;
        return controller ? controller->window() : nullptr;
    }
    bool mainWindowIsShown() {
        auto window = mainWindow();
        return window && window->isVisible();
    }
    // The main window is nearly the screen's size and covers the other
    // applications' windows: the person drags it down by its title bar,
    // `by` points, to reach theirs above it.
    void dragMainWindowDown(double by) {
        auto window = mainWindow();
        ASSERT_TRUE(window && window->isVisible());
        auto placed = desktop.windowServer().window(window->windowNumber());
        ASSERT_TRUE(placed);
        // Where nothing covers the bar: a buddy flying over it would take the press.
        const auto grip = mouse.titleBarPoint(*placed);
        const platform::ScreenRect frame = placed->screenFrame();
        for (double x = grip.x; x < frame.maxX() - 20; x += 10) {
            if (desktop.windowServer().windowAt({x, grip.y}) != placed) continue;
            mouse.drag({x, grip.y}, {x, grip.y - by});
            return;
        }
        FAIL() << "the main window's title bar is covered";
    }

    // A point of `window`'s title bar that shows, clear of its buttons;
    // none when other windows cover all of it.
    std::optional<platform::ScreenPoint> titleBarGrip(const platform::Window& window) {
        const platform::ScreenRect frame = window.frame();
        const double y = frame.maxY() - platform::Window::titleBarHeight / 2;
        for (double x = frame.minX() + 100; x < frame.maxX() - 10; x += 10) {
            auto hit = desktop.windowServer().windowAt({x, y});
            if (hit && hit->windowNumber() == window.windowNumber()) return platform::ScreenPoint{x, y};
        }
        return std::nullopt;
    }

    void chooseFromStatusMenu(const std::string& title) {
        menuBar.click(*delegate().statusItem());
        ASSERT_TRUE(menus.choose(title));
    }
    // A screenshot of `area` taken from the status menu: the picture saved
    // on the desktop, or none when nothing was saved.
    std::optional<platform::Bitmap> screenshotFromStatusMenu(platform::ScreenRect area) {
        const auto before = desktopFiles();
        panels.dragScreenArea(area);
        chooseFromStatusMenu("截图");
        advance(ScreenshotController::captureDelaySeconds);
        runUntilIdle();
        const auto after = desktopFiles();
        if (after.size() == before.size()) return std::nullopt;
        auto picture = platform::readPng(home() / "Desktop" / after.back());
        if (!picture.ok()) return std::nullopt;
        return *picture;
    }
    // The names in the desktop folder, sorted.
    std::vector<std::string> desktopFiles() {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(home() / "Desktop", error)) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace tallowmere::testing
