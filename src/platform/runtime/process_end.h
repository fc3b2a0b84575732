#pragma once

namespace tallowmere::platform {

// How a main function ends the process. A thread still loading libraries
// (the web engine being made) must not have the exit handlers run under it:
// they tear down the very libraries it is in the middle of. While such work
// holds the end, the process ends without exit handlers, once everything of
// the program's own has been stopped and written.
class ProcessEnd {
public:
    // From the start of such work until it is done. Thread-safe; holds nest.
    static void hold();
    static void release();

    // What main returns: `status` itself, or, while the end is held, the
    // process ended here with it (standard output flushed first).
    static int finish(int status);
};

}  // namespace tallowmere::platform
