/*
 * Keeps a process-wide list of checks under a mutex; `finish` runs a copy of them in order, and at
 * the first that answers false it flushes all output streams and ends the process with `_Exit`,
 * skipping exit handlers.
 */
#include "platform/runtime/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace tallowmere::platform {

namespace {

struct Checks {
    std::mutex mutex;
    std::vector<std::function<bool()>> readyForExitHandlers;
};

// Never destroyed: it is read at the very end.
Checks& checks() {
    static auto* checks = new Checks();
    return *checks;
}

}  // namespace

void ProcessEnd::addCheck(std::function<bool()> readyForExitHandlers) {
    std::lock_guard lock(checks().mutex);
    checks().readyForExitHandlers.push_back(std::move(readyForExitHandlers));
}

int ProcessEnd::finish(int status) {
    std::vector<std::function<bool()>> asked;
    {
        std::lock_guard lock(checks().mutex);
        // Copied so the checks run without the lock held; a check calling `addCheck` would
        // otherwise deadlock on this non-recursive mutex.
        asked = checks().readyForExitHandlers;
    }
    for (const auto& ready : asked) {
        if (!ready()) {
            std::fflush(nullptr);
            std::_Exit(status);
        }
    }
    return status;
}

}  // namespace tallowmere::platform
