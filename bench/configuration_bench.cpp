// The configuration mirror rewrites its whole file, flushed to disk, on the
// main thread after every change of the preferences domain: the time of one
// write is what a switch in the settings window costs. The domain's own file
// is written on its own queue; the main thread should not wait for it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/property_list.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/user_defaults.h"
#include "shell/persistent_configuration.h"
#include "program_in_temporary_home.h"

namespace {

using tallowmere::PersistentConfiguration;
using tallowmere::bench::ProgramInTemporaryHome;
using tallowmere::platform::Data;
using tallowmere::platform::PropertyValue;
using tallowmere::platform::UserDefaults;

// 50 keys of the kinds the program keeps, and a 2 KiB quick-launch blob.
void fillTypicalDomain() {
    auto& defaults = UserDefaults::standard();
    for (int index = 0; index < 50; ++index) {
        const std::string key = "preferenceKey" + std::to_string(index);
        switch (index % 5) {
            case 0: defaults.set(key, index % 2 == 0); break;
            case 1: defaults.set(key, index * 37); break;
            case 2: defaults.set(key, "塔洛梅 setting " + std::to_string(index)); break;
            case 3: defaults.set(key, PropertyValue::Array{"https://example.com/a", "https://example.com/b"}); break;
            default: defaults.set(key, PropertyValue::Dictionary{{"x", 10.5}, {"y", 20.0}, {"enabled", true}}); break;
        }
    }
    PersistentConfiguration::shared().setQuickLaunchData(Data(2048, 0x5A));
}

void BM_ConfigurationMirrorPersistNow(benchmark::State& state) {
    ProgramInTemporaryHome program;
    auto& mirror = PersistentConfiguration::shared();
    mirror.activate();
    fillTypicalDomain();
    for (auto _ : state) mirror.persistNow();
}
BENCHMARK(BM_ConfigurationMirrorPersistNow)->Unit(benchmark::kMicrosecond);

// A switch flipped in the settings window, as the main thread sees it: the
// mirror is rewritten before the call returns, the domain's file after it.
// Read against the mirror's own write above.
void BM_PreferenceChangeWithMirror(benchmark::State& state) {
    ProgramInTemporaryHome program;
    PersistentConfiguration::shared().activate();
    fillTypicalDomain();
    auto& defaults = UserDefaults::standard();
    bool on = false;
    for (auto _ : state) defaults.set("networkTrafficEnabled", on = !on);
}
BENCHMARK(BM_PreferenceChangeWithMirror)->Unit(benchmark::kMicrosecond);

// From a change until the domain's file holds it, flushed to disk.
void BM_PreferenceChangeUntilDomainFileIsDurable(benchmark::State& state) {
    ProgramInTemporaryHome program;
    PersistentConfiguration::shared().activate();
    fillTypicalDomain();
    auto& defaults = UserDefaults::standard();
    bool on = false;
    for (auto _ : state) {
        defaults.set("networkTrafficEnabled", on = !on);
        if (!defaults.synchronize()) state.SkipWithError("the domain could not be written");
    }
}
BENCHMARK(BM_PreferenceChangeUntilDomainFileIsDurable)->Unit(benchmark::kMicrosecond);

// A start's restore of a mirror whose blackboard text is 10,000 Chinese
// characters (the most the blackboard takes, each three bytes), then 10 x
// and 100 x that, which are moved out of the preferences on the next turn:
// the check costs what the limit does, whatever the text's length, and
// moving one out what writing it does.
void BM_StartWithBlackboardText(benchmark::State& state) {
    ProgramInTemporaryHome program;
    std::string text;
    for (std::int64_t index = 0; index < 10000 * state.range(0); ++index) text += "字";
    const PropertyValue mirror = PropertyValue::Dictionary{
        {"preferences", PropertyValue::Dictionary{{"blackboard.text", text}}}};
    const auto bytes = tallowmere::platform::PropertyList::write(mirror).value();
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = std::filesystem::path(std::getenv("HOME"));
        std::filesystem::remove_all(home / "Library");
        const auto folder = home / "Library/Application Support/com.quenlow.tallowmere";
        std::filesystem::create_directories(folder);
        if (!tallowmere::platform::Files::writeAtomically(folder / "configuration.plist", bytes, 0600)) {
            state.SkipWithError("the mirror could not be stored");
        }
        {
            tallowmere::platform::AppContext run;
            state.ResumeTiming();
            PersistentConfiguration::shared().activate();
            run.mainQueue().runUntilIdle();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StartWithBlackboardText)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
