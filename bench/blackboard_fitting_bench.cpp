// A blackboard sign of up to its 10,000 characters shows within a frame or
// two of the click: its boards show at once, and its text follows once
// fitted, away from the main thread, in a handful of layouts whatever its
// length.
//
// - BM_FitSign/<characters>/<kind>: the fit with the machine's fonts, of
//   Chinese sentences (kind 0), English sentences (1) and one word of that
//   many letters (2), from 96 pt on a 1440 × 900 screen. Counters:
//   `layouts` (target: 6 or fewer); `xOneLayout`, the fit against one
//   layout of the text at the size it got, its floor (target: 6 or less);
//   `xHundred`, the fit against the fit of 100 characters of the same kind;
//   `xStepwise`, what trying every size in turn took against the fit.
// - BM_SignShown/<characters>: the click's work on the main thread, from
//   the preset's call to the boards ordered in (target: flat; `xHundred`
//   under 4), and `textShownMs`, until the fitted text is on the boards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/color.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/ui/screen_snapshot.h"
#include "screen/blackboard_sign_fitting.h"
#include "screen/blackboard_window_controller.h"
#include "support/stepwise_sign_fit.h"

namespace {

using namespace tallowmere;
using Clock = std::chrono::steady_clock;
using platform::Size;

constexpr Size screenBox{1340, 800};  // 1440 × 900 less the sign's margin

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string signText(std::int64_t characters, std::int64_t kind) {
    const char* pieces[] = {"会议进行中，请稍候片刻再来。", "Back in a minute, please wait. ", "a"};
    std::string text;
    while (platform::Text::graphemeCount(text) < std::size_t(characters)) text += pieces[kind];
    return text;
}

// Seconds `work` takes, the least of a few runs.
template <typename Work>
double fastest(Work&& work, int runs = 3) {
    double best = INFINITY;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, secondsSince(start));
    }
    return best;
}

void BM_FitSign(benchmark::State& state) {
    platform::AppContext context({.deterministic = true});
    platform::PangoTextMeasurer measurer;
    const std::string text = signText(state.range(0), state.range(1));
    const std::string hundred = signText(100, state.range(1));
    testing::CountingMeasurer counted(measurer);
    double fitted = 0;
    for (auto _ : state) {
        counted.layouts = 0;
        fitted = fittedBlackboardFontSize(text, "PingFang SC", 96, screenBox, counted);
        benchmark::DoNotOptimize(fitted);
    }
    const int layouts = counted.layouts;
    const double fit = fastest([&] { (void)fittedBlackboardFontSize(text, "PingFang SC", 96, screenBox, measurer); });
    const double oneLayout =
        fastest([&] { (void)measurer.measure(text, blackboardSignFont("PingFang SC", fitted), screenBox.width); });
    const double fitOfHundred =
        fastest([&] { (void)fittedBlackboardFontSize(hundred, "PingFang SC", 96, screenBox, measurer); });
    const double stepwise = fastest([&] { (void)testing::stepwiseSignFit(text, "PingFang SC", 96, screenBox, measurer); }, 1);
    state.counters["fittedSize"] = fitted;
    state.counters["layouts"] = layouts;
    state.counters["xOneLayout"] = fit / oneLayout;
    state.counters["xHundred"] = fit / fitOfHundred;
    state.counters["xStepwise"] = stepwise / fit;
}
BENCHMARK(BM_FitSign)
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The program's own run: the fit on its queue's thread, the text put on the
// boards on the main queue.
void BM_SignShown(benchmark::State& state) {
    platform::AppContext context;
    auto screen = platform::Desktop::shared().screens().addScreen({});
    if (!screen) return state.SkipWithError("no screen");
    double drawn = 0;
    auto& board = BlackboardWindowController::shared();
    // A text of its own each time: what was measured before is kept.
    int shown = 0;
    const auto showOnce = [&](const std::string& base, double& untilText) {
        const std::string text = base + std::to_string(++shown);
        const auto start = Clock::now();
        board.present(text, "PingFang SC", 96, platform::Color::black(), platform::Color::white(), false, *screen);
        const double boards = secondsSince(start);
        while (board.fittedSizes().empty()) {
            if (context.mainQueue().pendingCount() == 0) std::this_thread::yield();
            context.mainQueue().runUntilIdle();
        }
        untilText = secondsSince(start);
        const auto drawing = Clock::now();
        (void)platform::ScreenSnapshot::render(*screen);
        drawn = secondsSince(drawing);
        board.dismissDisplay();
        return boards;
    };
    const std::string text = signText(state.range(0), state.range(1));
    const std::string hundred = signText(100, state.range(1));
    double untilText = 0;
    double fewestBoards = INFINITY;
    double textShown = 0;
    for (auto _ : state) {
        const double boards = showOnce(text, untilText);
        state.SetIterationTime(boards);
        fewestBoards = std::min(fewestBoards, boards);
        textShown += untilText;
    }
    double ignored = 0;
    double boardsOfHundred = INFINITY;
    for (int i = 0; i < 5; ++i) boardsOfHundred = std::min(boardsOfHundred, showOnce(hundred, ignored));
    state.counters["textShownMs"] = textShown * 1000 / double(state.iterations());
    state.counters["drawnMs"] = drawn * 1000;
    state.counters["xHundred"] = fewestBoards / boardsOfHundred;
}
BENCHMARK(BM_SignShown)
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
