// A person's folder at real sizes. Listing it as the Finder window does
// (FolderItems::read), with a ".hidden" naming a tenth of its files, at
// 1,000 to 1,000,000 files, against the floor of a bare readdir and lstat
// loop over the same folder, timed beside it in each iteration. The
// targets: growth linear in the entries (the fit, and the cost an entry
// that stays flat), at most 1.2 x the floor, and about the names' bytes
// kept (`bytesPerEntry`). Then hiding 1,000 files of
// one folder through Finder's action: one read and one write of the list,
// counted, whatever the number of files.
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "finder/finder_file_operations.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/folder_items.h"
#include "folder_of_files.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsOf(auto work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void listingAFolderWithAHiddenList(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto& folder = bench::FolderOfFiles::of(count);
    double listing = 0, floor = 0, kept = 0;
    for (auto _ : state) {
        platform::FolderItems items;
        const double seconds = secondsOf([&] { items = platform::FolderItems::read(folder); });
        const std::size_t shown = items.size();
        kept = double(items.heapBytes()) / double(shown);
        floor += secondsOf([&] { benchmark::DoNotOptimize(bench::readdirAndLstat(folder)); });
        listing += seconds;
        if (shown != bench::FolderOfFiles::shownOf(count)) state.SkipWithError("the listing showed the wrong items");
        state.SetIterationTime(seconds);
    }
    state.SetComplexityN(state.range(0));
    state.counters["nsPerEntry"] = 1e9 * listing / static_cast<double>(state.iterations() * count);
    state.counters["floorMs"] = 1e3 * floor / static_cast<double>(state.iterations());
    state.counters["ratioToFloor"] = listing / floor;
    state.counters["bytesPerEntry"] = kept;
}
BENCHMARK(listingAFolderWithAHiddenList)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Reads and writes of a folder's ".hidden", seen through inotify.
class ListAccesses {
public:
    explicit ListAccesses(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO | IN_DELETE);
    }
    ~ListAccesses() { ::close(fd_); }
    void count(int& reads, int& writes) {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string_view(event->name) == ".hidden") {
                    ++((event->mask & IN_OPEN) ? reads : writes);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int fd_;
};

void hidingAThousandFilesOfOneFolder(benchmark::State& state) {
    // Its list names a tenth of its files; a thousand others are hidden and
    // shown again, so the list is there to be read each time.
    const bench::FolderOfFiles persons(2000);
    const auto& folder = persons.path();
    std::vector<fs::path> items;
    for (std::size_t i = 0; items.size() < 1000; ++i) {
        if (i % 10 != 0) items.push_back(folder / ("photo " + std::to_string(i) + ".jpg"));
    }
    platform::AppContext context({.deterministic = true});
    auto& operations = FinderFileOperations::shared();
    int reads = 0, writes = 0;
    for (auto _ : state) {
        ListAccesses accesses(folder);
        operations.handle("hide", folder, items);
        context.mainQueue().runUntilIdle();
        accesses.count(reads, writes);
        state.PauseTiming();
        operations.handle("unhide", folder, items);
        context.mainQueue().runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["listReadsPerHide"] = double(reads) / double(state.iterations());
    state.counters["listWritesPerHide"] = double(writes) / double(state.iterations());
}
BENCHMARK(hidingAThousandFilesOfOneFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallowmere
