#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/main_queue_link.h"
#include "platform/web/web_engine_backend.h"

namespace tallowmere::platform {

// The process's web engine, started when the first web view is needed: the
// engine module (tallowmere_webkit.so, beside the program) is opened then,
// so a start that never shows a web page loads none of it. The engine lives
// on a thread of its own (its first start takes seconds: hundreds of
// libraries, the display, the engine's settings; each first page and load
// tens of milliseconds), and its pages answer on the main queue. One per
// AppContext; the engine itself is one per process.
//
// Where the engine cannot start (no display, no module) every web view
// fails to be made and the reason is logged once.
class WebEngine {
public:
    static constexpr const char* moduleFileName = "tallowmere_webkit.so";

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

    // Starts the engine without holding the main thread. `ready` runs on
    // the main queue, never inside this call, with whether the engine runs.
    // Without a display the start fails at once.
    void start(std::function<void(bool running)> ready);
    // Starts the engine and waits for it (a start under way too): whether
    // it runs. Tests and views made before any start come here.
    bool startNow();
    // Why the engine did not start; empty while it has not failed.
    const std::string& failure() const { return failure_; }

    // A page of the running engine, made and run on the engine's thread;
    // its observer hears on the main queue. None when the engine cannot run.
    std::unique_ptr<WebPageBackend> makePage(const WebViewConfiguration& configuration, WebPageObserver& observer);

    // The X display the engine uses: TALLOWMERE_WEB_DISPLAY, else DISPLAY;
    // none when neither is set.
    static std::optional<std::string> displayName();

private:
    WebEngineOptions options(const std::string& display) const;
    // Fails at once what can be told at once (no display, no module): false
    // then; else the start is under way.
    bool beginStarting();
    // Hands the start to the engine's thread; `made` runs there with it.
    void startOnEngineThread(std::function<void(WebEngineBackend*, const std::string&)> made);
    // Runs on `backend`, or fails with `failure` without one.
    void adopt(WebEngineBackend* backend, const std::string& failure);
    void fail(std::string why);
    void runReadyCallbacks();

    std::filesystem::path modulePath_;
    bool sandboxed_ = true;
    State state_ = State::notStarted;
    std::string failure_;
    // Its calls are made on the engine's thread only.
    WebEngineBackend* backend_ = nullptr;
    std::vector<std::function<void(bool)>> ready_;
    std::shared_ptr<MainQueueLink> mainQueue_;
    // Lets work this engine posted tell that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tallowmere::platform
