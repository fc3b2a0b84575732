// A quit in the middle of the Finder's longest work: SIGTERM to the program
// while it hashes a large file, or three seconds into a copy of 100,000
// files, until the process has ended. The hash stops at its next read, the
// copy at its next file, and the stop sequence runs; the goal is 0.5 s at
// most, where waiting for the hash would take minutes and removing the part
// copied a second or more. What the stopped copy made is removed by the
// next start, off its way: the copy benchmark reports how long until no
// trace of it is left. And a quit right after the web panel's first show,
// while the web engine is still being made.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/percent_codec.h"
#include "program_on_viewer.h"
#include "spawned_program.h"
#include "support/xvfb_display.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// True once the process has `file` open, within a minute.
bool waitUntilOpen(pid_t pid, const fs::path& file) {
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < deadline) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            if (fs::read_symlink(entry.path(), error) == file) return true;
        }
        ::poll(nullptr, 0, 5);
    }
    return false;
}

void sigtermDuringAHash(benchmark::State& state) {
    for (auto _ : state) {
        bench::TemporaryHome home;
        const fs::path file = fs::path(home.path()) / "disk image.dmg";
        { std::ofstream(file) << "image"; }
        fs::resize_file(file, std::uintmax_t(64) << 30);  // a hole: read as zeros, hashed for minutes
        const auto environment = bench::programEnvironment(home.path(), /*headless=*/true);
        bench::SpawnedProgram instance(TALLOWMERE_PROGRAM, {"--finder-action"}, environment);
        if (!instance.started() || !instance.waitForLine("application finished launching")) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        const std::string url = "tallowmere-finder://hash-sha256?path=" +
                                platform::PercentCodec::encode(file.string(), platform::UrlComponent::queryItem);
        bench::SpawnedProgram launch(TALLOWMERE_PROGRAM, {"--finder-action", url}, environment);
        if (launch.waitForExit() != 0 || !waitUntilOpen(instance.pid(), file)) {
            state.SkipWithError("the hash did not start");
            return;
        }
        const auto start = Clock::now();
        const int status = instance.terminate();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0) state.SkipWithError("the program did not stop cleanly");
    }
}
BENCHMARK(sigtermDuringAHash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A folder of `count` files of 4 KB, a thousand to a subfolder.
void makeFiles(const fs::path& folder, int count) {
    const std::string bytes(4096, 'x');
    for (int index = 0; index < count; ++index) {
        const fs::path subfolder = folder / std::to_string(index / 1000);
        if (index % 1000 == 0) fs::create_directories(subfolder);
        std::ofstream(subfolder / std::to_string(index)) << bytes;
    }
}

// The hidden names copies are made under, in `folder`.
std::vector<fs::path> partialCopiesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().find(".copying-") != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

using bench::viewerEnvironment;
using bench::viewerPixel;
using bench::viewerWindow;
using bench::waitUntil;

// A person copies a folder of 100,000 files with the Finder's "copy to",
// choosing the destination in the open panel on the viewer, and quits the
// program three seconds later. The time is from SIGTERM to the process's
// end; "sweep_s" is from the next start to the moment nothing of the part
// copied is left, record included.
void sigtermDuringACopy(benchmark::State& state) {
    testing::XvfbDisplay display(1920, 1200);
    if (!display.isRunning()) {
        state.SkipWithError(("no X server: " + display.failure()).c_str());
        return;
    }
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    const int files = static_cast<int>(state.range(0));
    double sweepSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryHome home;
        const fs::path source = fs::path(home.path()) / "Photos";
        const fs::path destination = fs::path(home.path()) / "Backup";
        makeFiles(source, files);
        fs::create_directories(destination);
        const auto environment = viewerEnvironment(home.path(), display, {"LANGUAGE=zh_CN"});
        bench::SpawnedProgram instance(TALLOWMERE_PROGRAM, {"--finder-action"}, environment);
        if (!instance.started() || !instance.waitForLine("application finished launching")) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        const std::string viewer = viewerWindow(xdotool);
        const auto query = [](const fs::path& path) {
            return platform::PercentCodec::encode(path.string(), platform::UrlComponent::queryItem);
        };
        bench::SpawnedProgram request(TALLOWMERE_PROGRAM,
                                      {"--finder-action", "tallowmere-finder://copy-to?directory=" + query(home.path()) +
                                                              "&path=" + query(source)},
                                      environment);
        if (request.waitForExit() != 0 || !instance.waitForLine("open panel shown")) {
            state.SkipWithError("no open panel");
            return;
        }
        // The destination typed into the panel's path field, then its button.
        testing::commandOutput(xdotool + "type --window " + viewer + " '" + destination.string() + "' 2>/dev/null");
        testing::commandOutput(xdotool + "key --window " + viewer + " Return 2>/dev/null");
        bench::SpawnedProgram snapshot(TALLOWMERE_PROGRAM, {"--snapshot", (fs::path(home.path()) / "panel.png").string()},
                                       environment);
        const std::string button = "AXButton \"复制到\"";
        if (snapshot.waitForExit() != 0 || !instance.waitForLine(button)) {
            state.SkipWithError("the panel's button is not listed");
            return;
        }
        testing::commandOutput(xdotool + "mousemove --window " + viewer + " " + viewerPixel(instance.lastLine(), button) +
                               " click 1");
        if (!waitUntil([&] { return !partialCopiesIn(destination).empty(); })) {
            state.SkipWithError("the copy did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        if (fs::exists(destination / "Photos")) {
            state.SkipWithError("the copy ended within three seconds: give it more files");
            return;
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        const int status = instance.terminate();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        if (status != 0) state.SkipWithError("the program did not stop cleanly");
        if (fs::exists(destination / "Photos") || partialCopiesIn(destination).size() != 1) {
            state.SkipWithError("the copy cut short is not left under its hidden name alone");
        }

        // The next start, headless: it sweeps the part away off its own way.
        const auto started = Clock::now();
        bench::SpawnedProgram next(TALLOWMERE_PROGRAM, {"--finder-action"},
                                   bench::programEnvironment(home.path(), /*headless=*/true));
        const fs::path records =
            fs::path(home.path()) / "Library/Application Support/com.quenlow.tallowmere/Unfinished Copies";
        if (!next.waitForLine("application finished launching") ||
            !waitUntil([&] { return fs::is_empty(destination) && !fs::exists(records); })) {
            state.SkipWithError("the next start left the part");
        }
        sweepSeconds += std::chrono::duration<double>(Clock::now() - started).count();
        next.terminate();
        state.ResumeTiming();
    }
    state.counters["sweep_s"] = benchmark::Counter(sweepSeconds, benchmark::Counter::kAvgIterations);
}
// A person opens the web panel for the first time and quits at once, while
// the web engine may still be being made on its own thread (it begins two
// turns after the click, and its libraries load for tens to hundreds of
// milliseconds): SIGTERM the given milliseconds after the panel shows. The
// time is from SIGTERM to the process's end, which must not wait for the
// making.
void sigtermWhileTheWebEngineIsMade(benchmark::State& state) {
    testing::XvfbDisplay display(1920, 1200);
    if (!display.isRunning()) {
        state.SkipWithError(("no X server: " + display.failure()).c_str());
        return;
    }
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    const std::string webItem = "AXButton \"Menu Bar Browser\"";
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryHome home;
        const auto environment = viewerEnvironment(home.path(), display);
        bench::SpawnedProgram instance(TALLOWMERE_PROGRAM, {"--finder-action"}, environment);
        if (!instance.started() || !instance.waitForLine("application finished launching")) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        const std::string viewer = viewerWindow(xdotool);
        bench::SpawnedProgram snapshot(TALLOWMERE_PROGRAM, {"--snapshot", (fs::path(home.path()) / "bar.png").string()},
                                       environment);
        if (snapshot.waitForExit() != 0 || !instance.waitForLine(webItem)) {
            state.SkipWithError("the web item is not listed");
            return;
        }
        testing::commandOutput(xdotool + "mousemove --window " + viewer + " " + viewerPixel(instance.lastLine(), webItem) +
                               " click 1");
        if (!instance.waitForLine("panel shown")) {
            state.SkipWithError("the web panel did not show");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        state.ResumeTiming();
        const auto start = Clock::now();
        const int status = instance.terminate();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0) {
            state.SkipWithError("the program did not stop cleanly");
            return;
        }
    }
}
BENCHMARK(sigtermWhileTheWebEngineIsMade)
    ->ArgName("afterMs")
    ->Arg(0)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// An idle fast machine copies 100,000 files within the three seconds: the
// larger folder still has a copy under way to stop there.
BENCHMARK(sigtermDuringACopy)->Arg(100000)->Arg(400000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tallowmere
