#pragma once

// One Finder window opened on a folder in the program's real, threaded
// context, and what it cost: used in process by the Finder window's
// benchmark and, for a fresh process per opening, by
// finder_window_opening.cpp.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/gfx/font_configuration.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/screen_painter.h"
#include "program_in_temporary_home.h"

namespace tallowmere::bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

inline std::size_t itemsShown(const platform::SimulatedWindow& window) {
    const auto layout = platform::FinderWindowLayout::of(window);
    return layout ? layout->items().size() : 0;
}

struct Opening {
    double firstFrame = 0, listed = 0, keptBytes = 0, residentBytes = 0;
    bool shown = false;
};

// `folder` opened in a program context of its own, until its `shown` items
// are listed.
inline Opening openWindowOn(const std::filesystem::path& folder, std::size_t shown) {
    using Clock = std::chrono::steady_clock;
    ProgramInTemporaryHome home;
    // The fonts as the running program has them once it started.
    platform::prepareFontsInBackground().join();
    platform::prepareInterfaceFontsInBackground(2).join();
    auto& desktop = platform::DesktopLink::desktop();
    auto painter = platform::ScreenPainter::make(desktop.screens().primaryScreen(), 2);
    auto finder = desktop.addApplication({.bundleIdentifier = "com.apple.finder", .name = "Finder"});
    if (!painter || !finder) return {};
    (*painter)->update();
    ::malloc_trim(0);
    const double residentBefore = residentBytes();

    Opening opening;
    const auto opened = Clock::now();
    auto window = (*finder)->addWindow({.title = "Big", .frame = {60, 70, 720, 440}, .document = folder.string()});
    const bool painted = !(*painter)->update().empty();
    opening.firstFrame = secondsSince(opened);
    platform::AppContext::current().mainQueue().runUntil([&] { return itemsShown(*window) == shown; });
    (*painter)->update();
    opening.listed = secondsSince(opened);

    opening.shown = painted && itemsShown(*window) == shown;
    if (const auto layout = platform::FinderWindowLayout::of(*window)) opening.keptBytes = double(layout->items().heapBytes());
    opening.residentBytes = residentBytes() - residentBefore;
    window->close();
    return opening;
}

}  // namespace tallowmere::bench
