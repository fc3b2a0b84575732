#pragma once

namespace tallowmere::platform {

// An engine's own event loop (the web engine's GLib loop), for the thread
// that runs the engine to wait in between the work posted to it.
class RunLoopHost {
public:
    virtual ~RunLoopHost() = default;
    // Runs the host's own work once, waiting for it or for `wake()`.
    virtual void wait() = 0;
    // Thread-safe; ends a wait in progress, or the next one at once.
    virtual void wake() = 0;
};

}  // namespace tallowmere::platform
