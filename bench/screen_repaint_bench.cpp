// What a frame of the screen costs once the program has drawn it: a frame
// must cost what changed, whatever the person's data.
//
// - A Finder window on a folder of 100 to 10,000 files, the program on the
//   default scene: a frame where nothing changed (target: flat, under
//   0.2 ms, and no read of the folder: `folderReads` counts the kernel's
//   opens and reads of it), and the frames from one file added to the
//   folder to the file shown, the folder read again between them (target:
//   under 1.5 times listing the folder once, `xListing`).
// - The status menu on the small screen, at one and two pixels a point: a
//   wheel notch in the open menu, and the click that opens it, each with
//   the frame it brings (target: under 1.5 times the program's own work for
//   the event plus painting the menu's rectangle alone, `xFloor`;
//   `menuShare` is that rectangle's share of the screen's pixels).
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_scene.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/unique_fd.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_layers.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/status_item.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::Event;
using platform::EventPhase;
using platform::EventType;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The program started on a scene of `resources/desktop/`, with its main
// window open unless started for a Finder request.
class ProgramOnAScene {
public:
    ProgramOnAScene(benchmark::State& state, const char* scene, bool forFinderRequest,
                    const std::function<void()>& beforeStart = {}) {
        if (beforeStart) beforeStart();
        auto loaded = platform::DesktopScene::load(std::string(TALLOWMERE_SOURCE_DIR "/resources/desktop/") + scene,
                                                   std::getenv("HOME"));
        if (!loaded || !loaded->apply(platform::Desktop::shared())) {
            state.SkipWithError("the scene did not load");
            return;
        }
        if (forFinderRequest) platform::Application::shared().setArguments({"--finder-action"});
        delegate_ = AppDelegate::make();
        platform::Application::shared().setDelegate(delegate_);
        platform::Application::shared().finishLaunching();
        // The start's animations end.
        advance(5);
    }
    ~ProgramOnAScene() { platform::Application::shared().setDelegate({}); }

    void advance(double seconds) {
        platform::AppContext::current().virtualClock()->advance(seconds);
        platform::AppContext::current().mainQueue().runUntilIdle();
    }
    AppDelegate& delegate() const { return *delegate_; }

private:
    bench::ProgramInTemporaryHome home_{{.deterministic = true}};
    std::shared_ptr<AppDelegate> delegate_;
};

std::unique_ptr<platform::ScreenPainter> primaryPainter(double scale) {
    auto made = platform::ScreenPainter::make(platform::DesktopLink::desktop().screens().primaryScreen(), scale);
    return made ? std::move(*made) : nullptr;
}

// Counts what the kernel sees done to a folder itself: its opens, and the
// reads of its entries.
class FolderReads {
public:
    explicit FolderReads(const fs::path& folder) : events_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        inotify_add_watch(events_.get(), folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(events_.get(), buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += event->len == 0;  // the folder itself, not a file in it
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    platform::UniqueFd events_;
};

// The default scene's Finder window shows the home folder: `files` files
// are put there before the program starts.
void fillHome(benchmark::State& state, int files) {
    const fs::path home = std::getenv("HOME");
    for (int i = 0; i < files; ++i) std::ofstream(home / ("file " + std::to_string(i) + ".txt"));
    state.SetComplexityN(files);
}

void BM_UnchangedFrameWithFinderOnAFolder(benchmark::State& state) {
    ProgramOnAScene program(state, "default.json", false, [&] { fillHome(state, int(state.range(0))); });
    auto painter = primaryPainter(2);
    if (!painter) return state.SkipWithError("no painter");
    // The first frame starts the folder's read, the next shows it.
    painter->update();
    program.advance(0);
    painter->update();
    FolderReads reads(platform::Paths::home());
    double repainted = 0;
    for (auto _ : state) repainted += !painter->update().empty();
    state.counters["folderReads"] = reads.take();
    // Frames that painted anything: none should.
    state.counters["repainted"] = repainted;
}
BENCHMARK(BM_UnchangedFrameWithFinderOnAFolder)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

void BM_FrameAfterAFileAddedToTheFolder(benchmark::State& state) {
    ProgramOnAScene program(state, "default.json", false, [&] { fillHome(state, int(state.range(0))); });
    auto painter = primaryPainter(2);
    if (!painter) return state.SkipWithError("no painter");
    painter->update();
    program.advance(0);
    painter->update();
    const fs::path home = platform::Paths::home();
    const fs::path added = home / "added.txt";
    double frames = 0, listings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(added) << "added";
        state.ResumeTiming();
        // The frame that sees the change starts the folder's read; the
        // frame after the read shows the file.
        const auto start = Clock::now();
        benchmark::DoNotOptimize(painter->update());
        program.advance(0);
        benchmark::DoNotOptimize(painter->update());
        frames += secondsSince(start);
        state.PauseTiming();
        const auto listingStart = Clock::now();
        benchmark::DoNotOptimize(platform::Files::shownItemsOfFolder(home));
        listings += secondsSince(listingStart);
        fs::remove(added);
        painter->update();
        program.advance(0);
        painter->update();
        state.ResumeTiming();
    }
    state.counters["xListing"] = frames / listings;
}
BENCHMARK(BM_FrameAfterAFileAddedToTheFolder)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The status menu on the small screen, started for a Finder request so no
// window covers it, and the floor beside each step: the program's own work
// for the event, and a paint of the menu's rectangle alone.
class StatusMenuFrames {
public:
    StatusMenuFrames(benchmark::State& state, double scale)
        : state_(state), program_(state, "small-screen.json", true), painter_(primaryPainter(scale)) {
        const auto screen = platform::DesktopLink::desktop().screens().primaryScreen();
        auto canvas = platform::CairoCanvas::make(screen->frame().size, scale);
        if (!painter_ || !canvas) {
            state.SkipWithError("nothing to paint on");
            return;
        }
        canvas_ = std::move(*canvas);
        canvas_->translate(-screen->frame().minX(), -screen->frame().minY());
        painter_->update();
    }
    ~StatusMenuFrames() {
        state_.counters["xFloor"] = (work_ + frames_) / (work_ + floorPaints_);
        state_.counters["menuPixels"] = menuPixels_;
        state_.counters["menuShare"] = menuShare_;
        state_.counters["paintedPixels"] = steps_ > 0 ? paintedPixels_ / steps_ : 0;
    }

    // Times `event` (the program's work) and the frame it brings.
    void stepTimed(const std::function<void()>& event) {
        auto start = Clock::now();
        event();
        work_ += secondsSince(start);
        start = Clock::now();
        const auto areas = painter_->update();
        frames_ += secondsSince(start);
        ++steps_;
        for (const auto& area : areas) paintedPixels_ += double(area.width) * area.height;
        state_.PauseTiming();
        paintMenuAlone();
        state_.ResumeTiming();
    }
    // The same, out of the time measured (inside the loop).
    void stepUntimed(const std::function<void()>& event) {
        state_.PauseTiming();
        stepBefore(event);
        state_.ResumeTiming();
    }
    // The same, before the loop.
    void stepBefore(const std::function<void()>& event) {
        event();
        painter_->update();
    }

    void openMenu() {
        const auto item = program_.delegate().statusItem()->frame().center();
        post(Event::mouse(EventType::leftMouseDown, item));
        post(Event::mouse(EventType::leftMouseUp, item));
    }
    void closeMenu() { post(Event::key(EventType::keyDown, platform::KeyCode::escape, "\x1b")); }
    const platform::MenuLayout& layout() const {
        return *platform::MenuTracker::shared().layoutOf(*program_.delegate().mainStatusMenu());
    }
    bool atTheEnd() const { return !layout().downArrowFrame(); }
    void wheel(double lines) {
        post(Event::scroll(layout().frame.center(), 0, lines, EventPhase::none, EventPhase::none, /*precise=*/false));
    }

private:
    void post(const Event& event) { platform::Desktop::shared().post(event); }
    // What a frame that repaints the menu's rectangle alone costs.
    void paintMenuAlone() {
        const auto bounds = platform::ScreenLayers::menuBounds(platform::rect_cast<platform::LocalSpace>(layout().frame));
        const auto screen = platform::DesktopLink::desktop().screens().primaryScreen();
        const auto start = Clock::now();
        canvas_->save();
        canvas_->clipToRect(bounds);
        platform::ScreenSnapshot::drawScreen(*canvas_, *screen, bounds);
        canvas_->restore();
        floorPaints_ += secondsSince(start);
        const double scale = painter_->scale();
        menuPixels_ = bounds.width() * scale * bounds.height() * scale;
        menuShare_ = menuPixels_ / (screen->frame().width() * scale * screen->frame().height() * scale);
    }

    benchmark::State& state_;
    ProgramOnAScene program_;
    std::unique_ptr<platform::ScreenPainter> painter_;
    std::unique_ptr<platform::CairoCanvas> canvas_;
    double work_ = 0, frames_ = 0, floorPaints_ = 0, menuPixels_ = 0, menuShare_ = 0, paintedPixels_ = 0;
    int steps_ = 0;
};

void BM_StatusMenuWheelNotchToItsFrame(benchmark::State& state) {
    StatusMenuFrames menu(state, double(state.range(0)));
    menu.stepBefore([&] { menu.openMenu(); });
    for (auto _ : state) {
        menu.stepTimed([&] { menu.wheel(-1); });
        if (menu.atTheEnd()) menu.stepUntimed([&] { menu.wheel(100); });
    }
}
BENCHMARK(BM_StatusMenuWheelNotchToItsFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_StatusMenuClickToItsFrame(benchmark::State& state) {
    StatusMenuFrames menu(state, double(state.range(0)));
    for (auto _ : state) {
        menu.stepTimed([&] { menu.openMenu(); });
        menu.stepUntimed([&] { menu.closeMenu(); });
    }
}
BENCHMARK(BM_StatusMenuClickToItsFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallowmere
