// The start's sweep of what a quit left of a copy: a hidden copy whose
// finished folders took their sources' read-only modes, removed through
// its folders' descriptors, each folder made writable first. At 1,000
// files (ten read-only folders of a hundred: the size of the tests'
// stopped copies), 10,000 and 100,000, against the floor of
// std::filesystem::remove_all on the same tree made writable beforehand,
// timed beside it in each iteration. The target: linear in the files (the
// fit), and within 1.5 x the floor (`ratioToFloor`) for the descriptors,
// the looks before each removal and the changed modes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/partial_copy_sweeper.h"
#include "platform/system/unfinished_copy_records.h"
#include "platform/system/files.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t filesPerFolder = 100;

// A copy cut short, as a stop leaves it beside its target: `count` files
// in read-only folders of a hundred.
fs::path leaveACopy(const fs::path& folder, std::size_t count) {
    const fs::path copy = folder / ".Photos.copying-0123456789abcdef";
    for (std::size_t first = 0; first < count; first += filesPerFolder) {
        const fs::path inner = copy / std::to_string(first / filesPerFolder);
        fs::create_directories(inner);
        for (std::size_t i = first; i < first + filesPerFolder && i < count; ++i) {
            const int fd = ::open((inner / ("photo " + std::to_string(i) + ".jpg")).c_str(), O_WRONLY | O_CREAT, 0444);
            if (fd < 0) std::abort();
            ::close(fd);
        }
        fs::permissions(inner, fs::perms(0555));
    }
    return copy;
}

double secondsOf(auto work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void sweepingACopyOfReadOnlyFolders(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    bench::ProgramInTemporaryHome program({.deterministic = true});
    const fs::path folder = fs::path(std::getenv("HOME")) / "Backup";
    double sweeping = 0, floor = 0;
    for (auto _ : state) {
        const fs::path copy = leaveACopy(folder, count);
        fs::create_directories(platform::UnfinishedCopyRecords::folder());
        if (!platform::Files::writeAtomically(platform::UnfinishedCopyRecords::folder() / "0123456789abcdef.copy",
                                              copy.string()))
            std::abort();
        const double seconds = secondsOf([] { benchmark::DoNotOptimize(platform::PartialCopySweeper::sweepLeftovers()); });
        if (fs::exists(copy) || fs::exists(platform::UnfinishedCopyRecords::folder())) {
            state.SkipWithError("the sweep left the copy");
            return;
        }
        sweeping += seconds;
        state.SetIterationTime(seconds);

        const fs::path same = leaveACopy(folder, count);
        for (const auto& entry : fs::directory_iterator(same)) fs::permissions(entry.path(), fs::perms(0755));
        floor += secondsOf([&] { fs::remove_all(same); });
    }
    state.SetComplexityN(state.range(0));
    state.counters["floorMs"] = 1e3 * floor / static_cast<double>(state.iterations());
    state.counters["ratioToFloor"] = sweeping / floor;
}
BENCHMARK(sweepingACopyOfReadOnlyFolders)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace tallowmere
