#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/web_engine_backend.h"

namespace tallowmere::platform {

class MainQueue;
class SerialQueue;

// The process's web engine, started when the first web view is needed: the
// engine module (tallowmere_webkit.so, beside the program) is opened then,
// so a start that never shows a web page loads none of it. Once started,
// the main queue waits inside the engine's loop. One per AppContext.
//
// Its first start takes seconds (hundreds of libraries, the display, the
// engine's settings), so `start` does the slow part on a queue of its own
// and the person's other clicks go on meanwhile.
//
// Where the engine cannot start (no display, no module) every web view
// fails to be made and the reason is logged once.
class WebEngine {
public:
    static constexpr const char* moduleFileName = "tallowmere_webkit.so";
    static constexpr const char* queueLabel = "com.quenlow.tallowmere.webengine";

    enum class State { notStarted, starting, running, failed };

    static WebEngine& shared();

    WebEngine();
    ~WebEngine();
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    // Before the first start: where the module is (tests use the build's).
    void setModulePath(std::filesystem::path path) { modulePath_ = std::move(path); }
    // Before the first start: run the engine's pages without its sandbox.
    void setSandboxed(bool sandboxed) { sandboxed_ = sandboxed; }

    State state() const { return state_; }

    // Starts the engine without holding the main thread: the module and its
    // libraries are loaded and the display opened on the engine's queue,
    // then the engine is made on the main queue. `ready` runs on the main
    // queue, never inside this call, with the engine or null when it cannot
    // run. Without a display the start fails at once.
    void start(std::function<void(WebEngineBackend*)> ready);
    // The engine, started on the first call (a start under way is finished
    // here and now); null when it cannot run.
    WebEngineBackend* backend();
    // Why the engine did not start; empty while it has not failed.
    const std::string& failure() const { return failure_; }

    // Runs the engine's work for at most `seconds` of real time; tests wait
    // on a page this way, the program through the main queue.
    void pump(double seconds);

    // The X display the engine uses: TALLOWMERE_WEB_DISPLAY, else DISPLAY;
    // none when neither is set.
    static std::optional<std::string> displayName();

private:
    struct Preparation;

    WebEngineOptions options(const std::string& display) const;
    // Fails at once what can be told at once, else hands the slow part to
    // the engine's queue.
    void beginStarting();
    // The slow part: the module loaded and prepared on the engine's queue.
    void prepareInBackground(const WebEngineOptions& options);
    // Makes the engine from the prepared module, on the main thread.
    void finishStarting();
    // Runs on `backend`, or fails with `failure` without one.
    void adopt(WebEngineBackend* backend, const std::string& failure);
    void fail(std::string why);
    void runReadyCallbacks();

    std::filesystem::path modulePath_;
    bool sandboxed_ = true;
    State state_ = State::notStarted;
    std::string failure_;
    WebEngineBackend* backend_ = nullptr;
    std::vector<std::function<void(WebEngineBackend*)>> ready_;
    std::shared_ptr<Preparation> preparation_;
    std::unique_ptr<SerialQueue> queue_;
    // The queue that waits in the engine's loop.
    MainQueue* hostedQueue_ = nullptr;
    // Lets work posted by the engine's queue tell that the engine is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tallowmere::platform
