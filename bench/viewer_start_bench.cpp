// What a person waits for: the program started on a display (its own Xvfb)
// until the viewer has put the first frame of the menu bar on it, beside the
// floor with the same libraries: a small program that opens a window and
// paints one line of text into it. They run in turn, pair by pair, so the
// ratio holds on a loaded machine. The target: within 2 x the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "spawned_program.h"
#include "support/xvfb_display.h"

namespace tallowmere {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds from the spawn until `path` writes a line holding `line`; none
// when it ended first.
std::optional<double> secondsUntil(const std::string& path, std::vector<std::string> arguments,
                                   std::vector<std::string> environment, const std::string& line) {
    const auto start = Clock::now();
    bench::SpawnedProgram program(path, std::move(arguments), std::move(environment));
    if (!program.started() || !program.waitForLine(line)) return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void firstFrameOnDisplay(benchmark::State& state) {
    testing::XvfbDisplay display(1920, 1200);
    if (!display.isRunning()) {
        state.SkipWithError(display.failure().c_str());
        return;
    }
    const std::string displayVariable = "DISPLAY=" + display.name();
    std::vector<double> floors, programs, ratios;
    for (auto _ : state) {
        const auto floor = secondsUntil(FIRST_TEXT_ON_DISPLAY, {}, {displayVariable, "PATH=/usr/bin:/bin"}, "text shown");
        bench::TemporaryHome home;
        auto environment = bench::programEnvironment(home.path(), false, {displayVariable});
        const auto program = secondsUntil(TALLOWMERE_PROGRAM, {}, environment, "desktop shown on the display");
        if (!floor || !program) {
            state.SkipWithError("the floor or the program showed nothing");
            return;
        }
        floors.push_back(*floor);
        programs.push_back(*program);
        ratios.push_back(*program / *floor);
        state.SetIterationTime(*program);
    }
    state.counters["floorMs"] = 1000 * median(floors);
    state.counters["programMs"] = 1000 * median(programs);
    state.counters["ratioMedian"] = median(ratios);
    state.counters["ratioMin"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
}
BENCHMARK(firstFrameOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace tallowmere
