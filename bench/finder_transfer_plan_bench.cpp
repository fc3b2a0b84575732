// Planning a copy of n items into a folder that already holds n others, at
// the size of the tests' jobs and 10 and 100 times it: each name is looked
// up in its Unicode-insensitive form, and the destination is listed once
// per plan, not once per item, so the time grows with n.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "finder/finder_transfer_plan.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

class Folders {
public:
    explicit Folders(int count) {
        char pattern[] = "/tmp/tallowmere-transfer-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "from");
        fs::create_directories(root_ / "into");
        for (int i = 0; i < count; ++i) {
            // Decomposed names beside composed ones, none the same.
            const auto item = root_ / "from" / ("re\u0301sume\u0301 " + std::to_string(i) + ".txt");
            std::ofstream(item) << i;
            items.push_back(item);
            std::ofstream(root_ / "into" / ("r\u00e9sum\u00e9 " + std::to_string(count + i) + ".txt")) << i;
        }
    }
    ~Folders() { fs::remove_all(root_); }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    fs::path destination() const { return root_ / "into"; }
    std::vector<fs::path> items;

private:
    fs::path root_;
};

void transferPlan(benchmark::State& state) {
    const Folders folders(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto plan = FinderTransferPlan::transfer(folders.items, folders.destination());
        if (!plan.canRun()) state.SkipWithError("a clash where there is none");
        benchmark::DoNotOptimize(plan.moves.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(transferPlan)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallowmere
