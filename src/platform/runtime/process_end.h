#pragma once

#include <functional>

namespace tallowmere::platform {

// How a main function ends the process. Exit handlers tear down the
// libraries loaded into it, and a thread still running in one of them (the
// web engine's, while the engine is being made or is busy) would crash
// there. That thread's owner adds a check; main asks it once everything of
// the program's own is stopped, torn down and written, and when a check
// answers false the process ends without exit handlers.
class ProcessEnd {
public:
    // Kept for the process's life. Thread-safe.
    static void addCheck(std::function<bool()> readyForExitHandlers);

    // What main returns: `status` itself, or, when a check answers false,
    // the process ended here with it (standard output flushed first).
    static int finish(int status);
};

}  // namespace tallowmere::platform
