// A Finder request names every selected item, and a frame of the instance
// channel holds about 60,000 of them: their check (each path standardized,
// duplicates dropped) runs on the main thread before anything acts, so it
// must stay linear. Runs the fixture's 600 items, 10 and 100 times as many,
// and prints the fitted growth; the goal for 60,000 is 50 ms at most.
#include <benchmark/benchmark.h>

#include <string>

#include "finder/finder_request.h"

namespace tallowmere {
namespace {

// `count` distinct items in a few hundred folders, as a big selection in
// Finder's list view names them, with a dot segment now and then.
FinderRequest requestOf(std::int64_t count) {
    FinderRequest request{"hash-sha256", "/Users/person/Documents", {}, {}};
    request.paths.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        std::string path = "/Users/person/Documents/Project " + std::to_string(i % 300);
        if (i % 17 == 0) path += "/.";
        request.paths.push_back(path + "/photo-" + std::to_string(i) + ".jpeg");
    }
    return request;
}

void checkRequestPaths(benchmark::State& state) {
    const FinderRequest request = requestOf(state.range(0));
    for (auto _ : state) {
        auto checked = request.checkedPaths();
        if (!checked || checked->items.size() != request.paths.size()) state.SkipWithError("items were lost");
        benchmark::DoNotOptimize(checked);
    }
    state.SetComplexityN(state.range(0));
    state.counters["per item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(checkRequestPaths)->Arg(600)->Arg(6'000)->Arg(60'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallowmere
