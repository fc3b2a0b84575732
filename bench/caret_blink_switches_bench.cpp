// Thread switches of the running program while a caret blinks: the hosts
// editor opened from the status menu on the viewer, a click in its text,
// then ten seconds of blinking. Every thread of the process is counted,
// voluntary and forced switches alike, from /proc/<pid>/task/*/status
// before and after. Beside it, its floor: the ten seconds before the click,
// the editor shown and nothing blinking (`idleSwitches`). The goal is fewer
// than 50 switches in the ten seconds of blinking (`switches`; `perBlink`,
// those over the floor's, for each time the caret shows or hides): a blink
// wakes the main thread for its frame and no helper thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ui/caret_blink.h"
#include "program_on_viewer.h"
#include "spawned_program.h"
#include "support/xvfb_display.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

// The switches of every thread of `pid` so far.
long threadSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// The switches of `pid` over the next `seconds`.
long switchesOver(pid_t pid, std::chrono::seconds seconds) {
    const long before = threadSwitches(pid);
    std::this_thread::sleep_for(seconds);
    return threadSwitches(pid) - before;
}

void caretBlinkThreadSwitches(benchmark::State& state) {
    testing::XvfbDisplay display(1920, 1200);
    if (!display.isRunning()) {
        state.SkipWithError(("no X server: " + display.failure()).c_str());
        return;
    }
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    constexpr auto measured = std::chrono::seconds(10);
    long blinking = 0, idle = 0;
    for (auto _ : state) {
        bench::TemporaryHome home;
        const auto environment = bench::viewerEnvironment(home.path(), display, {"LANGUAGE=zh_CN"});
        bench::SpawnedProgram instance(TALLOWMERE_PROGRAM, {"--finder-action"}, environment);
        if (!instance.started() || !instance.waitForLine("application finished launching")) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        const std::string viewer = bench::viewerWindow(xdotool);
        const std::string click = xdotool + "mousemove --window " + viewer + " ";
        // Where the views trace lists `what` on a snapshot taken now.
        const auto listed = [&](const std::string& what) {
            bench::SpawnedProgram snapshot(TALLOWMERE_PROGRAM, {"--snapshot", home.path() + "/listing.png"},
                                           environment);
            if (snapshot.waitForExit() != 0 || !instance.waitForLine(" " + what + " at (")) return std::string();
            return bench::viewerPixel(instance.lastLine(), what);
        };
        const std::string statusItem = listed("AXMenuBarItem \"塔洛梅百宝箱\"");
        if (statusItem.empty()) {
            state.SkipWithError("the status item is not listed");
            return;
        }
        testing::commandOutput(click + statusItem + " click 1");
        if (!instance.waitForLine("ui: menu opened")) {
            state.SkipWithError("the status menu did not open");
            return;
        }
        const std::string row = listed("row \"Hosts 编辑\"");
        if (row.empty()) {
            state.SkipWithError("the hosts editor's row is not listed");
            return;
        }
        testing::commandOutput(click + row + " click 1");
        if (!instance.waitForLine("ui: menu item chosen")) {
            state.SkipWithError("the hosts editor's row was not chosen");
            return;
        }
        // The trace goes on being written: read it all along, or the
        // program would stall on a full pipe.
        std::jthread reader([&] { instance.waitForLine("\x01 never written"); });
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the window shown and settled
        idle = switchesOver(instance.pid(), measured);

        // The editor stands centred on the screen the viewer shows whole,
        // its text right of a 250-point sidebar.
        std::istringstream geometry(
            testing::commandOutput(xdotool + "getwindowgeometry --shell " + viewer + " 2>/dev/null"));
        int wide = 0, high = 0;
        for (std::string line; std::getline(geometry, line);) {
            if (line.starts_with("WIDTH=")) wide = std::stoi(line.substr(6));
            if (line.starts_with("HEIGHT=")) high = std::stoi(line.substr(7));
        }
        testing::commandOutput(click + std::to_string(wide / 2 + 150) + " " + std::to_string(high / 2) + " click 1");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        blinking = switchesOver(instance.pid(), measured);
        instance.terminate();
    }
    state.counters["switches"] = double(blinking);
    state.counters["idleSwitches"] = double(idle);
    const double blinks = double(measured.count()) / platform::CaretBlink::interval;
    state.counters["perBlink"] = double(blinking - idle) / blinks;
}
BENCHMARK(caretBlinkThreadSwitches)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace tallowmere
