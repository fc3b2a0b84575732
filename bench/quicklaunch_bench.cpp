// Quick launch works on the main thread: every edit rewrites the list and
// the configuration mirror, a tile that makes a Word document builds the
// package on the spot, and each start decodes the stored list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "quicklaunch/new_file_document_data.h"
#include "quicklaunch/quick_launch_entry.h"
#include "quicklaunch/quick_launch_panel.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/persistent_configuration.h"
#include "program_in_temporary_home.h"

namespace {

using namespace tallowmere;
using bench::ProgramInTemporaryHome;

// A long list: 60 tiles of every kind.
std::vector<QuickLaunchEntry> manyEntries() {
    std::vector<QuickLaunchEntry> entries;
    for (int index = 0; index < 60; ++index) {
        const auto kind = allQuickLaunchKinds[static_cast<std::size_t>(index) % allQuickLaunchKinds.size()];
        entries.push_back({platform::Uuid::random(), kind, "磁贴 " + std::to_string(index),
                           "https://example.com/path/" + std::to_string(index), std::nullopt, "globe", "🙂"});
    }
    return entries;
}

void BM_WordBlankPackage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NewFileDocumentData::contents("docx"));
}
BENCHMARK(BM_WordBlankPackage);

void BM_DecodeSixtyEntries(benchmark::State& state) {
    const std::string json = *QuickLaunchEntryCoding::encode(manyEntries());
    for (auto _ : state) benchmark::DoNotOptimize(QuickLaunchEntryCoding::decode(json));
}
BENCHMARK(BM_DecodeSixtyEntries);

// One rename, a person's, in a turn of its own: the file written
// atomically, then the mirror's file.
void BM_RenameWithSixtyEntries(benchmark::State& state) {
    ProgramInTemporaryHome program;
    PersistentConfiguration::shared().activate();
    QuickLaunchStore store;
    while (store.entries().size() < 60) (void)store.addInformation("snippet", "", std::nullopt);
    auto& queue = platform::AppContext::current().mainQueue();
    queue.runUntilIdle();
    const platform::Uuid id = store.entries().front().id;
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.rename(id, "Name " + std::to_string(++round)));
        queue.runUntilIdle();
    }
}
BENCHMARK(BM_RenameWithSixtyEntries)->Unit(benchmark::kMillisecond);

// Tiles added one by one in one turn of the main queue (a folder's files
// dropped on the strip): 100, 1,000 and 10,000 of them, until the list is
// written. The cost per tile should stay flat.
void BM_AddTilesInOneTurn(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            ProgramInTemporaryHome program;
            PersistentConfiguration::shared().activate();
            QuickLaunchStore store;
            auto& queue = platform::AppContext::current().mainQueue();
            queue.runUntilIdle();
            state.ResumeTiming();
            for (std::size_t index = 0; index < count; ++index) {
                if (!store.addInformation("snippet " + std::to_string(index), "Tile", std::nullopt)) {
                    state.SkipWithError("a tile was refused");
                }
            }
            queue.runUntilIdle();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["perTileUs"] = benchmark::Counter(static_cast<double>(state.iterations() * count) / 1e6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddTilesInOneTurn)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Opening the panel builds every tile afresh: icons fetched from the
// workspace and cropped, no cache. 30 entries of every kind.
void BM_OpenPanelWithThirtyEntries(benchmark::State& state) {
    ProgramInTemporaryHome program;
    PersistentConfiguration::shared().activate();
    std::vector<QuickLaunchEntry> entries;
    const char* targets[] = {"/Applications/Safari.app", "https://example.com/", "snippet", "/Users/me/notes.txt", ""};
    for (int index = 0; index < 30; ++index) {
        const auto kind = allQuickLaunchKinds[static_cast<std::size_t>(index) % allQuickLaunchKinds.size()];
        entries.push_back({platform::Uuid::random(), kind, "磁贴 " + std::to_string(index),
                           targets[static_cast<std::size_t>(index) % 5], std::nullopt, "chrome", std::nullopt});
    }
    const std::string json = *QuickLaunchEntryCoding::encode(entries);
    PersistentConfiguration::shared().setQuickLaunchData(platform::Data(json.begin(), json.end()));
    QuickLaunchPanel panel(std::make_shared<QuickLaunchStore>());
    for (auto _ : state) benchmark::DoNotOptimize(panel.show({700, 500}, nullptr, QuickLaunchPanel::Trigger::menuBarDoubleClick));
}
BENCHMARK(BM_OpenPanelWithThirtyEntries)->Unit(benchmark::kMillisecond);

}  // namespace
