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
//
// And `BM_FinderWindowInAFreshProcess`: the first frame when the window is
// the first thing a fresh process opens (finder_window_opening), nine
// openings on 1,000,000 files beside nine on a folder of ten, the floor
// (`firstFrameRatioToFloor`); `worstFirstFrameMs` is the longest of the
// nine (target: every one at most 50 ms), beside the floor's longest. The
// folders are on the disk (/tmp); the kernel holds their entries in
// memory, as for a folder a person listed before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "finder_window_opening.h"
#include "folder_of_files.h"
#include "spawned_program.h"

extern char** environ;

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::openWindowOn;
using bench::secondsSince;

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

// The first frame of one opening in a fresh process; negative when the
// window did not show the folder.
double firstFrameInAFreshProcess(const fs::path& folder, std::size_t shown) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    bench::SpawnedProgram opening(FINDER_WINDOW_OPENING, {folder.string(), std::to_string(shown)}, environment);
    if (!opening.waitForLine("firstFrameMs")) return -1;
    std::istringstream line(opening.lastLine());
    std::string label;
    double firstFrameMs = -1;
    line >> label >> firstFrameMs;
    return opening.waitForExit() == 0 ? firstFrameMs : -1;
}

void BM_FinderWindowInAFreshProcess(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto& folder = bench::FolderOfFiles::of(count);
    const auto& small = bench::FolderOfFiles::of(10);
    // The entries in the kernel's memory, as after a person's earlier visit.
    benchmark::DoNotOptimize(bench::readdirAndLstat(folder));
    std::vector<double> firstFrames, floors;
    for (auto _ : state) {
        const double floor = firstFrameInAFreshProcess(small, bench::FolderOfFiles::shownOf(10));
        const double firstFrame = firstFrameInAFreshProcess(folder, bench::FolderOfFiles::shownOf(count));
        if (floor < 0 || firstFrame < 0) return state.SkipWithError("the window did not show the folder");
        floors.push_back(floor);
        firstFrames.push_back(firstFrame);
    }
    state.counters["firstFrameMs"] = median(firstFrames);
    state.counters["worstFirstFrameMs"] = *std::max_element(firstFrames.begin(), firstFrames.end());
    state.counters["floorMs"] = median(floors);
    state.counters["worstFloorMs"] = *std::max_element(floors.begin(), floors.end());
    state.counters["firstFrameRatioToFloor"] = median(firstFrames) / median(floors);
}
BENCHMARK(BM_FinderWindowInAFreshProcess)->Arg(1000000)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallowmere
