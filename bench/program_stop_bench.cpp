// A quit in the middle of the Finder's longest work: SIGTERM to the program
// while it hashes a large file, until the process has ended. The hash stops
// at its next read and the stop sequence runs; the goal is 0.5 s at most,
// where waiting for the hash would take minutes.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/base/percent_codec.h"
#include "spawned_program.h"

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

}  // namespace
}  // namespace tallowmere
