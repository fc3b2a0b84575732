#include "platform/system/library_trial.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/system/child_process.h"
#include "platform/system/file_digest.h"

namespace tallowmere::platform::LibraryTrial {

namespace {

struct Entry {
    Trial trial;
    std::string_view name;
    bool (*passes)();
};

constexpr std::array entries{Entry{Trial::digests, "digests", &FileDigest::knownAnswersHold}};

// The status of a trial that ran to its end with a wrong result.
constexpr int wrongResultStatus = 2;
// A trial takes what a start of the program takes, and a moment: seconds
// under a sanitizer on a busy machine. One still running long after is stuck.
constexpr double trialTimeout = 20;

// The line the child's stubs leave when the loader refuses the library
// ("tallowmere: cannot load ..."), without the program's name.
std::optional<std::string> loaderLine(const std::string& output) {
    constexpr std::string_view speaker = "tallowmere: ";
    const auto at = output.rfind(std::string(speaker) + "cannot load ");
    if (at == std::string::npos) return std::nullopt;
    const auto begin = at + speaker.size();
    return output.substr(begin, output.find('\n', begin) - begin);
}

std::optional<std::string> failureOf(const ProcessResult& result, const std::string& library) {
    const std::string doesNotWork = library + " does not work: a trial run ";
    switch (result.termination) {
        case ProcessTermination::exited:
            if (result.status == 0) return std::nullopt;
            if (auto line = loaderLine(result.standardOutput)) return line;
            if (result.status == wrongResultStatus) return doesNotWork + "gave wrong results";
            return doesNotWork + "ended with status " + std::to_string(result.status);
        case ProcessTermination::uncaughtSignal: {
            const char* description = ::sigdescr_np(result.status);
            return doesNotWork + "ended with signal " + std::to_string(result.status) +
                   (description ? std::string(" (") + description + ")" : std::string());
        }
        case ProcessTermination::timedOut:
            return doesNotWork + "did not end within " + std::to_string(static_cast<int>(trialTimeout)) + " seconds";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> runInChild(Trial trial, const std::string& library) {
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.trial == trial; });
    // The program that runs now, even where an upgrade has replaced its file.
    auto child = ChildProcess::spawn("/proc/self/exe", {"tallowmere", argument, std::string(entry->name)},
                                     ProcessOutput::merged, false);
    if (!child) return std::nullopt;
    auto why = failureOf((*child)->communicate({}, trialTimeout), library);
    if (why) std::fprintf(stderr, "tallowmere: %s; running without it\n", why->c_str());
    return why;
}

std::optional<int> answer(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != argument) return std::nullopt;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == argv[2]; });
    if (entry == entries.end()) return 1;
    return entry->passes() ? 0 : wrongResultStatus;
}

}  // namespace tallowmere::platform::LibraryTrial
