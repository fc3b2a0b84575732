// Start-up of the menu-bar program: from process start to ready (launching
// finished: status items made, mirror written) without a display, read
// against two anchors spawned the same way in the same run (`true`, and an
// empty program linked as the program is: the loader's floor); then to the
// end of the start-up sequence (the Finder-launch check that opens the main
// window, in English and in Chinese), and what the program costs while it
// sits idle afterwards. The targets: ready within 4 x the start of `true`,
// on a first start (which stores only default values, so waits for no
// disk) as on a later one, each read against `true` started beside it in
// the same iteration; the main window within 10 x; and an idle program that
// never wakes.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "platform/base/property_list.h"
#include "spawned_program.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"

extern char** environ;

namespace tallowmere {
namespace {

using Clock = std::chrono::steady_clock;

// The program, spawned.
class RunningProgram : public bench::SpawnedProgram {
public:
    explicit RunningProgram(const std::string& home, std::vector<std::string> arguments = {}, bool headless = false,
                            std::vector<std::string> moreEnvironment = {})
        : SpawnedProgram(TALLOWMERE_PROGRAM, std::move(arguments),
                         bench::programEnvironment(home, headless, std::move(moreEnvironment))) {}
};

// CPU seconds the process has used, from /proc.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto afterName = text.rfind(')');
    if (afterName == std::string::npos) return 0;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    unsigned long long userTicks = 0, systemTicks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) userTicks = std::stoull(field);
        if (index == 15) {
            systemTicks = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Spawns `path` with no arguments and `environment` and waits for it to
// end; whether it ended with status 0.
bool runToEnd(const char* path, std::vector<std::string> environment = {}) {
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(path), nullptr};
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void anchorProcessStart(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!runToEnd(path)) {
            state.SkipWithError("the anchor did not run");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK_CAPTURE(anchorProcessStart, trueCommand, "/bin/true")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(anchorProcessStart, emptyProgramLinkedAsOurs, EMPTY_PROGRAM)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(anchorProcessStart, emptyProgramWithEveryLibrary, EMPTY_PROGRAM_ALL_LIBRARIES)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The stores a start left, with a blackboard text of `bytes` of "&", "<"
// and ">" added to the preferences in both (a page of markup pasted there
// by an earlier version, each of its characters escaped in the mirror). The
// text is past what the blackboard takes, so the next start moves it out of
// both once it is ready.
bool addMarkupAsAnEarlierVersionDid(const std::filesystem::path& home, std::size_t bytes) {
    namespace fs = std::filesystem;
    std::string text;
    while (text.size() < bytes) text += "&<>";
    text.resize(bytes);
    const auto support = home / "Library/Application Support/com.quenlow.tallowmere";
    // Kept from the first time, so each finding start finds what a start left.
    const auto mirror = support / "configuration.plist";
    const auto preferences = home / "Library/Preferences/com.quenlow.tallowmere.plist";
    std::error_code error;
    if (!fs::exists(mirror.string() + ".left")) {
        fs::copy_file(mirror, mirror.string() + ".left", error);
        fs::copy_file(preferences, preferences.string() + ".left", error);
    }
    for (const auto& entry : fs::directory_iterator(support, error)) {
        if (entry.path().filename().string().starts_with("blackboard.text-")) fs::remove(entry.path());
    }
    const auto add = [&](const fs::path& path, platform::PropertyListFormat format, bool inPreferences) {
        std::ifstream in(path.string() + ".left", std::ios::binary);
        const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A first start may have stored no preferences yet.
        auto root = left.empty() && !inPreferences ? platform::Result<platform::PropertyValue>(platform::PropertyValue())
                                                   : platform::PropertyList::read(left);
        if (!root || !root->asDictionary()) return false;
        auto* domain = inPreferences ? (*root->asDictionary())["preferences"].asDictionary() : root->asDictionary();
        if (!domain) return false;
        domain->insert_or_assign("blackboard.text", text);
        const auto written = platform::PropertyList::write(*root, format);
        fs::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!written) return false;
        file.write(reinterpret_cast<const char*>(written->data()), static_cast<std::streamsize>(written->size()));
        // Owner-only, as the program leaves its stores.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        return static_cast<bool>(file);
    };
    return add(mirror, platform::PropertyListFormat::xml, true) &&
           add(preferences, platform::PropertyListFormat::binary, false);
}

// What the program finds as it starts.
enum class Stores {
    nothing,         // a first start, which writes its files
    earlierRun,      // a later start
    longTextBefore,  // a later start after one that found 4 MB of markup
    longTextNow,     // each start finds the 4 MB of markup an earlier version left
};

// The real program without a display, started for a Finder request (so no
// main window), until launching has finished: on a first start (nothing
// stored yet, so the start writes its files) and on a later one; after a
// start that found 4 MB of markup in the blackboard's text, and on such a
// start itself. The target: within 2 x the later start with nothing of the
// kind, each.
void headlessProcessStartToReady(benchmark::State& state, Stores stores) {
    constexpr std::size_t markupBytes = std::size_t{4} << 20;
    // Seconds from the spawn to ready; none when it did not get there. The
    // stop (SIGTERM and the last writes) comes after and is not counted.
    auto secondsToReady = [](const std::string& home) -> std::optional<double> {
        const auto start = Clock::now();
        RunningProgram program(home, {"--finder-action"}, /*headless=*/true);
        if (!program.started() || !program.waitForLine("application finished launching")) return std::nullopt;
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    bench::TemporaryHome laterHome;
    if (stores != Stores::nothing && !secondsToReady(laterHome.path())) {
        state.SkipWithError("the program did not finish launching");
        return;
    }
    if (stores == Stores::longTextBefore &&
        (!addMarkupAsAnEarlierVersionDid(laterHome.path(), markupBytes) || !secondsToReady(laterHome.path()))) {
        state.SkipWithError("the program did not start on the markup");
        return;
    }
    double program = 0, anchor = 0;
    for (auto _ : state) {
        bench::TemporaryHome firstHome;
        if (stores == Stores::longTextNow && !addMarkupAsAnEarlierVersionDid(laterHome.path(), markupBytes)) {
            state.SkipWithError("the stores could not be written");
            return;
        }
        const auto seconds = secondsToReady(stores == Stores::nothing ? firstHome.path() : laterHome.path());
        const auto anchorStart = Clock::now();
        if (!seconds || !runToEnd("/bin/true")) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        anchor += std::chrono::duration<double>(Clock::now() - anchorStart).count();
        program += *seconds;
        state.SetIterationTime(*seconds);
    }
    state.counters["trueMs"] = 1e3 * anchor / static_cast<double>(state.iterations());
    state.counters["ratioToTrue"] = program / anchor;
}
BENCHMARK_CAPTURE(headlessProcessStartToReady, laterStart, Stores::earlierRun)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(headlessProcessStartToReady, firstStart, Stores::nothing)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(headlessProcessStartToReady, laterStartAfter4MBOfMarkup, Stores::longTextBefore)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(headlessProcessStartToReady, startFinding4MBOfMarkup, Stores::longTextNow)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The real program: spawned, until its trace reports the main window shown,
// with its first page in the language the environment asks for; read
// against the text floor (first_text_measured) spawned beside it in the
// same iteration, in the same language and home, which measures a text in
// that language alone. The target: 2 x the floor.
void processStartToEndOfStartUp(benchmark::State& state, const char* language) {
    double program = 0, floor = 0;
    for (auto _ : state) {
        bench::TemporaryHome home;
        const auto start = Clock::now();
        RunningProgram running(home.path(), {}, false, {std::string("LANG=") + language});
        if (!running.started() || !running.waitForLine("window shown")) {
            state.SkipWithError("the program did not finish starting");
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const auto floorStart = Clock::now();
        if (!runToEnd(TEXT_FLOOR, bench::programEnvironment(home.path(), false, {std::string("LANG=") + language}))) {
            state.SkipWithError("the text floor did not run");
            return;
        }
        floor += std::chrono::duration<double>(Clock::now() - floorStart).count();
        program += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["floorMs"] = 1e3 * floor / static_cast<double>(state.iterations());
    state.counters["ratioToFloor"] = program / floor;
}
BENCHMARK_CAPTURE(processStartToEndOfStartUp, english, "en_US.UTF-8")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(processStartToEndOfStartUp, chinese, "zh_CN.UTF-8")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same sequence inside this process, without process creation and
// dynamic loading: the context, the delegate's construction and start-up,
// and the launch check on the next turn.
void startUpSequenceInProcess(benchmark::State& state) {
    bench::TemporaryHome home;
    setenv("HOME", home.path().c_str(), 1);
    for (auto _ : state) {
        platform::AppContext context;
        auto delegate = AppDelegate::make();
        auto& application = platform::Application::shared();
        application.setDelegate(delegate);
        application.finishLaunching();
        context.mainQueue().runUntilIdle();
        benchmark::DoNotOptimize(delegate->mainWindowController());
        state.PauseTiming();
        application.setDelegate({});
        delegate.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(startUpSequenceInProcess)->Unit(benchmark::kMillisecond);

// What the program keeps resident, from /proc, in megabytes.
double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// Times any thread of the process was switched out: each wake-up of a
// sleeping thread ends in one.
unsigned long long contextSwitches(pid_t pid) {
    unsigned long long switches = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) switches += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return switches;
}

// The started program left alone for a minute with the default preferences
// (the calendar item showing, the main window open): how often its threads
// woke and the CPU they used, and what it keeps resident. The targets: no
// wake-up and no CPU at all; 40 MB with the main window open.
void idleMinuteAfterStart(benchmark::State& state) {
    for (auto _ : state) {
        bench::TemporaryHome home;
        RunningProgram program(home.path());
        if (!program.started() || !program.waitForLine("window shown")) {
            state.SkipWithError("the program did not finish starting");
            return;
        }
        // The window's opening animation first.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuBefore = cpuSeconds(program.pid());
        const auto switchesBefore = contextSwitches(program.pid());
        std::this_thread::sleep_for(std::chrono::seconds(60));
        state.counters["wakeUps"] = double(contextSwitches(program.pid()) - switchesBefore);
        state.counters["cpuMs"] = 1000 * (cpuSeconds(program.pid()) - cpuBefore);
        state.counters["rssMB"] = residentMegabytes(program.pid());
    }
}
BENCHMARK(idleMinuteAfterStart)->Iterations(1)->Unit(benchmark::kSecond);

// What a started instance keeps resident once ready, without its main
// window (started for a Finder request): the target is 20 MB.
void residentWhenReady(benchmark::State& state) {
    for (auto _ : state) {
        bench::TemporaryHome home;
        RunningProgram program(home.path(), {"--finder-action"}, /*headless=*/true);
        if (!program.started() || !program.waitForLine("application finished launching")) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["rssMB"] = residentMegabytes(program.pid());
    }
}
BENCHMARK(residentWhenReady)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tallowmere
