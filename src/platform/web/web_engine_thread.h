#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/web/web_engine_backend.h"

namespace tallowmere::platform {

// The thread the web engine lives on, one for the process (the engine's
// toolkit starts once per process and stays with the thread that started
// it). The engine module is opened, prepared and made there, and every call
// of a page runs there, so nothing the engine does holds the main thread.
// Between its work the thread waits in the engine's own loop.
class WebEngineThread {
public:
    using Made = std::function<void(WebEngineBackend* backend, const std::string& failure)>;

    // Never destroyed: the engine's loop runs until the process ends.
    static WebEngineThread& shared();

    // Makes the engine from `module` on the first call (later calls keep
    // that engine), then runs `made` on the engine's thread with it, or
    // with null and why it cannot run. `beforeThread` runs in the first
    // call only, here, before the thread exists (what must be set while no
    // other thread reads it).
    void start(const std::filesystem::path& module, const WebEngineOptions& options,
               const std::function<void()>& beforeThread, Made made);
    // Runs `work` on the engine's thread, after everything posted before.
    // Thread-safe.
    void post(std::function<void()> work);

private:
    WebEngineThread() = default;
    void makeEngine(const std::filesystem::path& module, const WebEngineOptions& options);
    void run();
    // At the process's exit, before the engine's libraries are torn down
    // (it is registered once they are loaded): waits for the work under way
    // (two seconds at most) and holds the thread still, so it never runs on
    // in libraries the exit is tearing down.
    static void parkAtExit();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
    bool running_ = false;
    std::thread::id thread_;
    // The engine's loop, once made; the thread waits there from then on.
    std::atomic<RunLoopHost*> loop_ = nullptr;
    // The engine's thread only.
    WebEngineBackend* backend_ = nullptr;
    std::string failure_;
};

}  // namespace tallowmere::platform
