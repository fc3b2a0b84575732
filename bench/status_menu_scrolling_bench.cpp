// The status menu on the small screen (1440 × 900), where it is taller than
// the room under the menu bar: opening it with a click and each step that
// scrolls it towards its last row (a wheel notch, a tick of the arrow the
// pointer rests on) are one event each for the program, handled on the main
// queue between the person's movements. Target on a development machine:
// under 2 ms of the program's time per step, so the menu follows the wheel
// and the arrow without a stutter. BM_WheelNotchRepainted adds what the
// viewer then draws of the screen, at one pixel a point.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/app_delegate.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_scene.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/status_item.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

using platform::Event;
using platform::EventPhase;
using platform::EventType;
using platform::MenuTracker;

// The program on the small-screen scene, started for a Finder request so no
// window covers the menu.
class ProgramOnTheSmallScreen {
public:
    explicit ProgramOnTheSmallScreen(benchmark::State& state) {
        auto scene = platform::DesktopScene::load(TALLOWMERE_SOURCE_DIR "/resources/desktop/small-screen.json",
                                                  std::getenv("HOME"));
        if (!scene || !scene->apply(desktop_)) {
            state.SkipWithError("the small-screen scene did not load");
            return;
        }
        platform::Application::shared().setArguments({"--finder-action"});
        delegate_ = AppDelegate::make();
        platform::Application::shared().setDelegate(delegate_);
        platform::Application::shared().finishLaunching();
        runUntilIdle();
    }

    void post(const Event& event) { desktop_.post(event); }
    void runUntilIdle() { platform::AppContext::current().mainQueue().runUntilIdle(); }
    void advance(double seconds) { platform::AppContext::current().virtualClock()->advance(seconds); }

    // A click on the main item, as the person opens the menu.
    void openMenu() {
        const auto item = delegate_->statusItem()->frame().center();
        post(Event::mouse(EventType::leftMouseDown, item));
        post(Event::mouse(EventType::leftMouseUp, item));
    }
    void closeMenu() { post(Event::key(EventType::keyDown, platform::KeyCode::escape, "\x1b")); }
    const platform::MenuLayout& layout() const {
        return *MenuTracker::shared().layoutOf(*delegate_->mainStatusMenu());
    }
    bool atTheEnd() const { return !layout().downArrowFrame(); }
    // One notch of the wheel over the menu: positive shows rows above.
    void wheel(double lines) {
        post(Event::scroll(layout().frame.center(), 0, lines, EventPhase::none, EventPhase::none, /*precise=*/false));
    }
    void pointTo(platform::ScreenPoint point) { post(Event::mouse(EventType::mouseMoved, point, 0)); }

private:
    bench::ProgramInTemporaryHome home_{{.deterministic = true}};
    platform::Desktop& desktop_ = platform::Desktop::shared();
    std::shared_ptr<AppDelegate> delegate_;
};

void BM_StatusMenuOpenedByAClick(benchmark::State& state) {
    ProgramOnTheSmallScreen program(state);
    for (auto _ : state) {
        program.openMenu();
        state.PauseTiming();
        program.closeMenu();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatusMenuOpenedByAClick)->Unit(benchmark::kMicrosecond);

void BM_WheelNotchTowardsTheEnd(benchmark::State& state) {
    ProgramOnTheSmallScreen program(state);
    program.openMenu();
    for (auto _ : state) {
        program.wheel(-1);
        if (program.atTheEnd()) {
            state.PauseTiming();
            program.wheel(100);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WheelNotchTowardsTheEnd)->Unit(benchmark::kMicrosecond);

void BM_ArrowTickTowardsTheEnd(benchmark::State& state) {
    ProgramOnTheSmallScreen program(state);
    program.openMenu();
    const auto arrow = program.layout().downArrowFrame()->center();
    program.pointTo(arrow);
    for (auto _ : state) {
        program.advance(MenuTracker::arrowScrollInterval);
        if (program.atTheEnd()) {
            // Back to the top, and the pointer onto the arrow again.
            state.PauseTiming();
            program.wheel(100);
            program.pointTo(program.layout().frame.center());
            program.pointTo(arrow);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ArrowTickTowardsTheEnd)->Unit(benchmark::kMicrosecond);

void BM_WheelNotchRepainted(benchmark::State& state) {
    ProgramOnTheSmallScreen program(state);
    auto painter = platform::ScreenPainter::make(platform::DesktopLink::desktop().screens().primaryScreen(), 1);
    if (!painter) {
        state.SkipWithError("no painter");
        return;
    }
    program.openMenu();
    (*painter)->update();
    for (auto _ : state) {
        program.wheel(-1);
        if (program.atTheEnd()) {
            state.PauseTiming();
            program.wheel(100);
            (*painter)->update();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize((*painter)->update());
    }
}
BENCHMARK(BM_WheelNotchRepainted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallowmere
