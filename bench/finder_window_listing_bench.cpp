// A Finder window opened on a person's biggest folders, 100,000 and
// 1,000,000 files (a tenth of them named in the folder's ".hidden"), in
// the program's real, threaded context:
//
// - `firstFrameMs`: from the window opening to the end of the first frame
//   of the screen that shows it, empty or partly filled (target: at most
//   50 ms whatever the folder);
// - `listedMs`: from the window opening until its list is filled, beside
//   the floor of a bare readdir and lstat loop over the same folder
//   (`ratioToFloor`, target at most 1.2);
// - `keptBytesPerEntry` and `rssBytesPerEntry`: what the filled list keeps
//   for each entry shown, and what the process grew by for it, while the
//   window shows it (target: about the name's bytes, here 15 on average,
//   plus a few dozen).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/screen_painter.h"
#include "folder_of_files.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

std::size_t itemsShown(const platform::SimulatedWindow& window) {
    const auto layout = platform::FinderWindowLayout::of(window);
    return layout ? layout->items().size() : 0;
}

// One window opened on the folder in a program of its own, and what it cost.
struct Opening {
    double firstFrame = 0, listed = 0, keptBytes = 0, residentBytes = 0;
    bool shown = false;
};

Opening openWindowOn(const fs::path& folder, std::size_t shown) {
    bench::ProgramInTemporaryHome home;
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_FinderWindowOnABigFolder(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto& folder = bench::FolderOfFiles::of(count);
    const std::size_t shown = bench::FolderOfFiles::shownOf(count);
    // Once untimed: the kernel's caches and the fonts warm, as in a program
    // that has drawn its screen before a person opens a folder again.
    (void)openWindowOn(folder, shown);
    std::vector<double> firstFrames, listings, floors;
    double kept = 0, resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floors.push_back([&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(bench::readdirAndLstat(folder));
            return secondsSince(start);
        }());
        state.ResumeTiming();
        const auto opening = openWindowOn(folder, shown);
        if (!opening.shown) return state.SkipWithError("the window did not show the folder");
        firstFrames.push_back(opening.firstFrame);
        listings.push_back(opening.listed);
        kept += opening.keptBytes;
        resident += opening.residentBytes;
    }
    // Medians: a busy machine's stalls say nothing of the program.
    const double runs = double(state.iterations());
    state.counters["firstFrameMs"] = 1e3 * median(firstFrames);
    state.counters["listedMs"] = 1e3 * median(listings);
    state.counters["floorMs"] = 1e3 * median(floors);
    state.counters["ratioToFloor"] = median(listings) / median(floors);
    state.counters["keptBytesPerEntry"] = kept / runs / double(shown);
    state.counters["rssBytesPerEntry"] = resident / runs / double(shown);
}
BENCHMARK(BM_FinderWindowOnABigFolder)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallowmere
