// The web item's click with the engine cold (the first benchmark of its
// process) and with it already running: the click to the first frame with
// the panel (target 50 ms), and the longest the main thread is held by one
// item from the click until the start page has loaded (target 16 ms, a
// frame); then the same for a second show of the hidden panel.
// The web panel's engine: a local page from first load to first picture
// (target 0.6 s, the engine's start included in the first run), and a
// repaint of a page that does not change (target 1 ms at 290 × 348).
// Media: the playback item's play to the item showing pause (target 100 ms),
// and the CPU of this process and of the engine's web process while a hidden
// panel plays a 30 fps video (target under 2 % of a core for this process).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/font_configuration.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/text_field.h"
#include "platform/web/web_view.h"
#include "program_in_temporary_home.h"
#include "support/web/local_web_server.h"
#include "support/web/web_test.h"
#include "webpanel/menu_bar_web_controller.h"
#include "webpanel/menu_bar_web_panel.h"

namespace {

using namespace tallowmere;

// A program in a temporary home with the web engine started and the test
// pages served from 127.0.0.1; `ready` says why a benchmark cannot run.
class WebBench {
public:
    explicit WebBench(platform::AppContext::Options options = {}, bool startEngine = true)
        : program_(options),
          engineFailure_(startEngine ? testing::startWebEngine() : testing::prepareWebEngine()) {}

    bool ready(benchmark::State& state) {
        if (!engineFailure_.empty()) return skip(state, engineFailure_);
        if (!server_.isRunning()) return skip(state, "no local web server: " + server_.failure());
        return true;
    }

    platform::Url url(const std::string& path) const { return *platform::Url::parse(server_.url(path)); }

    // The panel's controller on the media page, its media reported; null
    // (the benchmark skipped) when the page never reports.
    MenuBarWebController* controllerOnMediaPage(benchmark::State& state) {
        auto& controller = MenuBarWebController::shared();
        controller.ensurePanel();
        // The page is made on a later turn than the panel.
        if (!testing::waitUntil([&] { return controller.webView() != nullptr; }, 30)) {
            skip(state, "no web view");
            return nullptr;
        }
        controller.webView()->load(url("/media.html"));
        if (!testing::waitUntil([&] { return controller.hasWebMedia(); }, 30)) {
            skip(state, "the media page never reported its video");
            return nullptr;
        }
        return &controller;
    }

    static bool skip(benchmark::State& state, const std::string& why) {
        state.SkipWithError(why.c_str());
        return false;
    }

private:
    bench::ProgramInTemporaryHome program_;
    std::string engineFailure_;
    testing::LocalWebServer server_{testing::testPagesFolder()};
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main queue as the program runs it, waiting in the engine's loop, for
// `seconds` of real time.
void runProgramLoopFor(double seconds) {
    auto& queue = platform::AppContext::current().mainQueue();
    bool elapsed = false;
    queue.asyncAfter(seconds, [&] { elapsed = true; });
    queue.runUntil([&] { return elapsed; });
}

// The main thread as a person's click meets it: a beat on the main queue
// every millisecond, and the longest time between two beats is the longest
// one item of the queue held the thread (the millisecond between beats
// included).
class MainThreadWatch {
public:
    MainThreadWatch() : queue_(platform::AppContext::current().mainQueue()) { beat(); }
    ~MainThreadWatch() {
        if (next_) next_->cancel();
    }
    MainThreadWatch(const MainThreadWatch&) = delete;
    MainThreadWatch& operator=(const MainThreadWatch&) = delete;

    double longestMs() const { return longest_; }

private:
    void beat() {
        const auto now = Clock::now();
        if (last_) longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - *last_).count());
        last_ = now;
        next_ = queue_.asyncAfter(0.001, [this] { beat(); });
    }

    platform::MainQueue& queue_;
    std::optional<Clock::time_point> last_;
    double longest_ = 0;
    std::shared_ptr<platform::WorkItem> next_;
};

// The scale the screen is painted at.
constexpr double frameScale = 2;

// The screen as the program shows it: a frame whenever something changed,
// at most one each 16 ms, on the main queue.
class Frames {
public:
    Frames() : queue_(platform::AppContext::current().mainQueue()) {
        auto painter = platform::ScreenPainter::make(platform::Desktop::shared().screens().primaryScreen(), frameScale);
        if (painter) painter_ = std::move(*painter);
        if (painter_) painter_->update();
    }
    ~Frames() { stop(); }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    bool ready() const { return painter_ != nullptr; }
    // One frame now; whether it painted anything.
    bool paint() { return !painter_->update().empty(); }
    void start() {
        next_ = queue_.asyncAfter(1.0 / 60, [this] {
            paint();
            start();
        });
    }
    void stop() {
        if (next_) next_->cancel();
        next_.reset();
    }

private:
    platform::MainQueue& queue_;
    std::unique_ptr<platform::ScreenPainter> painter_;
    std::shared_ptr<platform::WorkItem> next_;
};

// Runs the program's loop until `done()` or a minute; whether `done()` came.
bool runProgramUntil(const std::function<bool()>& done) {
    auto& queue = platform::AppContext::current().mainQueue();
    bool timedOut = false;
    auto deadline = queue.asyncAfter(60, [&] { timedOut = true; });
    queue.runUntil([&] { return done() || timedOut; });
    deadline->cancel();
    return done();
}

// The web item's click, and the frame it brings: the milliseconds from the
// click to that frame painted, or none when the frame shows no panel.
std::optional<double> clickToFrame(MenuBarWebController& controller, Frames& frames) {
    const auto clicked = Clock::now();
    controller.toggleWebPanelFromStatusItem();
    const bool painted = frames.paint();
    const double milliseconds = millisecondsSince(clicked);
    if (!painted || !controller.isPanelPresented() || !controller.panel()->isVisible()) return std::nullopt;
    return milliseconds;
}

// The start page loaded: a page made but not yet asked to load has no
// address and is not loading either.
bool startPageShown(MenuBarWebController& controller) {
    auto view = controller.webView();
    return view && view->url() && !view->isLoading() && controller.isShowingCustomHome() &&
           controller.addressField()->stringValue() == "首页" && controller.panel()->title() == "首页";
}

// The first click on an engine not yet started, as the first benchmark of
// its process: the click to the frame with the panel (its loading sign), and
// the longest the main thread is held from the click until the start page
// has loaded. Then a second click hides the panel, and a third shows it
// again on the running engine.
void BM_WebItemClickToPanelFrame(benchmark::State& state) {
    const bool engineRunning = state.range(0) != 0;
    WebBench bench({}, engineRunning);
    if (!bench.ready(state)) return;
    auto& controller = MenuBarWebController::shared();
    controller.installStatusItems();
    // The fonts as the running program has them by the time of a click: made
    // ready while it starts, the panels' own once it has started.
    platform::prepareFontsInBackground().join();
    platform::prepareInterfaceFontsInBackground(frameScale).join();
    Frames frames;
    if (!frames.ready()) {
        WebBench::skip(state, "no screen to paint");
        return;
    }
    for (auto _ : state) {
        const auto clicked = Clock::now();
        std::optional<double> toFrame;
        double longest = 0;
        {
            MainThreadWatch watch;
            toFrame = clickToFrame(controller, frames);
            frames.start();
            const bool loaded = runProgramUntil([&] { return startPageShown(controller); });
            frames.stop();
            if (!toFrame || !loaded) {
                WebBench::skip(state, toFrame ? "the start page never loaded" : "the click's frame showed no panel");
                return;
            }
            longest = watch.longestMs();
        }
        state.counters["clickToFrameMs"] = *toFrame;
        state.counters["longestMainThreadMs"] = longest;
        state.counters["startPageLoadedMs"] = millisecondsSince(clicked);

        // Hidden, then shown again: the engine and the page are there.
        controller.toggleWebPanelFromStatusItem();
        frames.paint();
        runProgramLoopFor(0.5);
        MainThreadWatch again;
        const auto shownAgain = clickToFrame(controller, frames);
        frames.start();
        runProgramLoopFor(1);
        frames.stop();
        if (!shownAgain) {
            WebBench::skip(state, "the second show's frame showed no panel");
            return;
        }
        state.counters["againClickToFrameMs"] = *shownAgain;
        state.counters["againLongestMainThreadMs"] = again.longestMs();
    }
}
// Cold only as the first benchmark of its process, as it is registered.
BENCHMARK(BM_WebItemClickToPanelFrame)
    ->ArgName("engineRunning")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

platform::WebViewConfiguration panelConfiguration() {
    platform::WebViewConfiguration configuration;
    configuration.userAgent = MenuBarWebController::mobileUserAgent;
    configuration.pageZoom = 0.6;
    return configuration;
}

bool showsPage(platform::WebView& view) { return view.pagePicture().pixel(100, 200).red == 200; }

void BM_LocalPageFirstLoadToFirstPicture(benchmark::State& state) {
    WebBench bench({.deterministic = true});
    if (!bench.ready(state)) return;
    for (auto _ : state) {
        auto view = platform::WebView::make({{0, 0}, {290, 348}}, panelConfiguration());
        view->load(bench.url("/basic.html"));
        if (!testing::waitUntil([&] { return showsPage(*view); }, 30)) state.SkipWithError("the page never showed");
    }
}
BENCHMARK(BM_LocalPageFirstLoadToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StaticPageRepaint(benchmark::State& state) {
    WebBench bench({.deterministic = true});
    if (!bench.ready(state)) return;
    auto view = platform::WebView::make({{0, 0}, {290, 348}}, panelConfiguration());
    view->load(bench.url("/basic.html"));
    if (!testing::waitUntil([&] { return showsPage(*view); }, 30)) {
        state.SkipWithError("the page never showed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(view->pagePicture());
}
BENCHMARK(BM_StaticPageRepaint)->Unit(benchmark::kMillisecond);

// Whether the page's own video is paused, as the page answers it.
std::optional<bool> pageVideoPaused(platform::WebView& view) {
    std::optional<std::string> answer;
    view.evaluateJavaScript("document.getElementById('video').paused",
                            [&](std::optional<std::string> value, const std::string&) { answer = value.value_or(""); });
    if (!testing::waitUntil([&] { return answer.has_value(); }, 10)) return std::nullopt;
    return *answer == "true";
}

void BM_PlaybackItemPlayToPauseSymbol(benchmark::State& state) {
    WebBench bench;
    if (!bench.ready(state)) return;
    auto* controller = bench.controllerOnMediaPage(state);
    if (!controller) return;
    for (auto _ : state) {
        controller->toggleWebPlayback();
        if (!testing::waitUntil([&] { return controller->playbackStatusButton()->showsPause(); }, 10)) {
            state.SkipWithError("the item never showed pause");
            return;
        }
        state.PauseTiming();
        // The toggle shows play at once; the next round starts from a page
        // that really stopped and a report that says so.
        controller->toggleWebPlayback();
        const bool paused = testing::waitUntil([&] { return pageVideoPaused(*controller->webView()) == true; }, 10);
        runProgramLoopFor(1.1);
        if (!paused || controller->isWebMediaPlaying() || controller->wantsWebMediaPlaying()) {
            state.SkipWithError("the video did not stay paused");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaybackItemPlayToPauseSymbol)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Seconds of CPU the process with this /proc entry has used.
double processSeconds(const std::filesystem::path& stat) {
    std::ifstream file(stat);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// The engine's web processes started by this one.
double webProcessSeconds() {
    double seconds = 0;
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (!(comm >> name) || name.rfind("WebKitWebProces", 0) != 0) continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        bool ours = false;
        while (std::getline(status, line)) {
            if (line.rfind("PPid:", 0) == 0) ours = line.substr(line.find_first_not_of(" \t", 5)) == parent;
        }
        if (ours) seconds += processSeconds(entry.path() / "stat");
    }
    return seconds;
}

double ownSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_HiddenPanelPlayingVideoCPU(benchmark::State& state) {
    WebBench bench;
    if (!bench.ready(state)) return;
    auto* controller = bench.controllerOnMediaPage(state);
    if (!controller) return;
    controller->toggleWebPlayback();
    if (!testing::waitUntil([&] { return controller->isWebMediaPlaying(); }, 10)) {
        state.SkipWithError("the video never played");
        return;
    }
    constexpr double seconds = 5;
    double own = 0;
    double web = 0;
    for (auto _ : state) {
        const double ownBefore = ownSeconds();
        const double webBefore = webProcessSeconds();
        runProgramLoopFor(seconds);
        own += ownSeconds() - ownBefore;
        web += webProcessSeconds() - webBefore;
    }
    if (!controller->isWebMediaPlaying()) state.SkipWithError("the video stopped while hidden");
    state.counters["program_cpu_percent"] = 100 * own / (seconds * double(state.iterations()));
    state.counters["web_process_cpu_percent"] = 100 * web / (seconds * double(state.iterations()));
}
BENCHMARK(BM_HiddenPanelPlayingVideoCPU)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
