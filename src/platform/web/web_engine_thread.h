#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "platform/web/web_engine_backend.h"

namespace tallowmere::platform {

// The thread the web engine lives on, one for the process (the engine's
// toolkit starts once per process and stays with the thread that started
// it). The engine module is opened and the engine made there, and every call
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
    // At the process's end, before the engine's libraries are torn down:
    // true once the thread is held still where it waits for work (after the
    // work under way, `patience` at most; a second call waits for the same
    // hold), false while it is making the engine or still busy. Main's end
    // asks it (see ProcessEnd), and an exit handler registered once the
    // libraries are loaded asks it again for an exit from elsewhere.
    bool holdStillForExit(std::chrono::milliseconds patience);
    static void parkAtExit();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
    bool running_ = false;
    bool making_ = false;
    std::shared_future<void> parked_;
    std::thread::id thread_;
    // The engine's loop, once made; the thread waits there from then on.
    std::atomic<RunLoopHost*> loop_ = nullptr;
    // The engine's thread only.
    WebEngineBackend* backend_ = nullptr;
    std::string failure_;
};

}  // namespace tallowmere::platform
