/*
 * Gives test failures readable values for accessibility errors, elements and windows, and carries
 * out the desktop driver's set-up steps. Each step asks the desktop or a scene for a result and,
 * when that result holds an error, records a non-fatal test failure with its message and returns
 * null, false or an off-screen point, so the test goes on and can report more. Time passes only
 * through the current context's virtual clock.
 */
#include "support/desktop/desktop_driver.h"

#include <gtest/gtest.h>

#include "platform/desktop/desktop_scene.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"

namespace tallowmere::platform {

void PrintTo(AXError error, std::ostream* out) {
    *out << name(error);
}

void PrintTo(const AXElement& element, std::ostream* out) {
    auto model = element.model();
    // An element whose model is gone prints as none instead of being read.
    if (!model) {
        *out << "AXElement(none)";
        return;
    }
    *out << "AXElement(" << model->role();
    // The title is quoted only when there is one, so an untitled element prints as role and pid
    // alone.
    if (!model->title().empty()) *out << " \"" << model->title() << "\"";
    *out << ", pid " << model->processIdentifier() << ")";
}

void PrintTo(const SimulatedWindow& window, std::ostream* out) {
    *out << "window " << window.windowNumber() << " \"" << window.title() << "\"";
}

}  // namespace tallowmere::platform

namespace tallowmere::testing {

void letTimePass(double seconds) {
    // Zero or negative spans return before the clock is looked up.
    if (seconds <= 0) return;
    if (auto* clock = platform::AppContext::current().virtualClock()) clock->advance(seconds);
}

std::shared_ptr<platform::Screen> DesktopDriver::addScreen(platform::ScreenSpec spec) {
    auto added = desktop_.screens().addScreen(std::move(spec));
    if (!added) {
        ADD_FAILURE() << "The screen could not be attached: " << added.error().message;
        return nullptr;
    }
    return *added;
}

bool DesktopDriver::putScene(const std::filesystem::path& file, const std::filesystem::path& home) {
    auto scene = platform::DesktopScene::load(file, home);
    if (!scene) {
        ADD_FAILURE() << "The scene " << file << " could not be read: " << scene.error().message;
        return false;
    }
    // Loading only reads the file; applying it changes this driver's desktop, so a scene that
    // loads but cannot be put in place is still a failure.
    if (auto applied = scene->apply(desktop_); !applied) {
        ADD_FAILURE() << "The scene " << file << " could not be put in place: " << applied.error().message;
        return false;
    }
    return true;
}

std::shared_ptr<platform::SimulatedApplication> DesktopDriver::addApplication(
    platform::ApplicationSpec spec) {
    auto added = desktop_.addApplication(std::move(spec));
    if (!added) {
        ADD_FAILURE() << "The application could not be installed: " << added.error().message;
        return nullptr;
    }
    return *added;
}

std::shared_ptr<platform::SimulatedWindow> DesktopDriver::addFrontWindow(
    platform::ApplicationSpec app, platform::WindowSpec window) {
    // Forced on, so the window always belongs to a started application whatever the spec said.
    app.running = true;
    auto added = addApplication(std::move(app));
    if (!added) return nullptr;
    auto made = added->addWindow(std::move(window));
    // Activating after the window is added brings the application, with that window, to the front.
    desktop_.activate(*added);
    return made;
}

platform::ScreenPoint DesktopDriver::finderItem(const platform::SimulatedWindow& window, std::string_view name) {
    auto layout = platform::FinderWindowLayout::of(window);
    // A layout not yet listed gets one run of the main queue until idle and is read again; a
    // missing layout skips the wait and fails below.
    if (layout && !layout->isListed()) {
        platform::AppContext::current().mainQueue().runUntilIdle();
        layout = platform::FinderWindowLayout::of(window);
    }
    if (!layout || !layout->isListed()) {
        ADD_FAILURE() << "Finder's window lists no folder";
        // A point off every row, so a click there lands on no item.
        return {-1, -1};
    }
    const auto& items = layout->items();
    std::string listed;
    const auto shown = layout->visibleItems();
    // Only rows in view are searched, from `shown.first` up to but not including `shown.end`;
    // names passed on the way are gathered for the failure message, as "a, b, c".
    for (std::size_t i = shown.first; i < shown.end; ++i) {
        if (items.name(i) == name) {
            const auto row = layout->itemRowFrame(i);
            // The row's middle is in accessibility coordinates and is turned into screen space for
            // the mouse.
            return desktop_.screens().toScreen(platform::AXPoint{row.midX(), row.midY()});
        }
        listed += std::string(listed.empty() ? "" : ", ") + std::string(items.name(i));
    }
    ADD_FAILURE() << name << " is not in view; Finder's window shows " << listed;
    return {-1, -1};
}

}  // namespace tallowmere::testing
