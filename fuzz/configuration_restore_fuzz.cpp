// The configuration mirror is a file in the user's folder that anything may
// have written over; whatever it holds, activating restores what it can and
// leaves a readable mirror behind.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/base/property_list.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "scratch_folder.h"
#include "shell/persistent_configuration.h"

using namespace tallowmere;

namespace {

// HOME for the whole run: the mirror and the preferences live under it.
const std::filesystem::path& temporaryHome() {
    static const ScratchFolder home("configuration_restore_fuzz");
    static const bool set = ::setenv("HOME", home.path().c_str(), 1) == 0;
    if (!set) std::abort();
    return home.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(temporaryHome() / "Library");
    platform::AppContext context({.deterministic = true});
    auto configuration = std::make_shared<PersistentConfiguration>();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!platform::Files::writeAtomically(configuration->fileURL(), bytes)) std::abort();
    configuration->activate();
    // What the start leaves for its next turn: a text too long for its feature moved out.
    context.mainQueue().runUntilIdle();
    auto written = platform::Files::read(configuration->fileURL());
    if (!written) std::abort();
    auto mirror = platform::PropertyList::read(std::span<const std::uint8_t>(*written));
    if (!mirror || !mirror->asDictionary()) std::abort();
    configuration->finalize();
    return 0;
}
