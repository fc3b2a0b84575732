#include "platform/web/web_engine.h"

#include <cstdlib>
#include <future>
#include <system_error>
#include <utility>

#include "platform/runtime/app_context.h"
#include "platform/system/paths.h"
#include "platform/system/system_log.h"
#include "platform/web/threaded_web_page.h"
#include "platform/web/web_engine_thread.h"

namespace tallowmere::platform {

namespace {

std::filesystem::path besideProgram(const char* fileName) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(fileName) : program.parent_path() / fileName;
}

// Whether the user's bus socket is where the engine's libraries look for
// one first when none is named.
bool busSocketInRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// What the engine reads of the environment, set once, before its thread
// starts: a variable written while another thread reads one can pull the
// environment from under the reader.
void readyEnvironment(const std::string& display) {
    // The engine's own processes find the display there.
    ::setenv("DISPLAY", display.c_str(), 1);
    // The pages are drawn by the processor (acceleration is never asked
    // for) and read through the view's draw, so the renderer that shares
    // buffers with the GPU is of no use here; left on, the engine would
    // start Mesa's EGL first, most of its cold start. A value the person
    // set stays.
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    // With no session bus, the engine's libraries fork the program to
    // launch one each time they ask for it (tens of milliseconds each), and
    // a bus so launched outlives the program. The program talks to no bus:
    // an address that refuses at once stands for none. A bus the session
    // has, named or found, is used as before.
    if (!busSocketInRuntimeFolder()) ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 0);
}

}  // namespace

WebEngine& WebEngine::shared() { return AppContext::current().shared<WebEngine>(); }

WebEngine::WebEngine()
    : modulePath_(besideProgram(moduleFileName)),
      mainQueue_(std::make_shared<MainQueueLink>(AppContext::current().mainQueue())) {
    // Made first, so it outlives the engine's lines.
    SystemLog::shared();
}

WebEngine::~WebEngine() {
    // The engine and its thread live on for the process (its toolkit starts
    // once); what they send this context from now on is dropped.
    mainQueue_->close();
}

std::optional<std::string> WebEngine::displayName() {
    for (const char* variable : {"TALLOWMERE_WEB_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return std::string(value);
    }
    return std::nullopt;
}

WebEngineOptions WebEngine::options(const std::string& display) const {
    WebEngineOptions options;
    options.display = display;
    options.dataDirectory = (Paths::library() / "WebKit" / "com.quenlow.tallowmere").string();
    options.cacheDirectory = (Paths::library() / "Caches" / "com.quenlow.tallowmere" / "WebKit").string();
    options.sandboxed = sandboxed_;
    // Logged on the main queue: the engine's thread may outlive this context.
    options.log = [link = mainQueue_](const std::string& line) {
        link->post([line] { SystemLog::shared().log(line); });
    };
    return options;
}

void WebEngine::start(std::function<void(bool)> ready) {
    ready_.push_back(std::move(ready));
    if (state_ == State::notStarted && beginStarting()) {
        // The module's load holds the system loader's lock for most of a
        // second, and a thread made meanwhile waits for it; laying out a
        // text not seen before makes some. So the load begins only once the
        // frame of the click that asked for the engine, which comes on the
        // main queue's next turn, is drawn.
        auto& mainQueue = AppContext::current().mainQueue();
        std::weak_ptr<bool> alive = alive_;
        mainQueue.async([this, alive, &mainQueue] {
            mainQueue.async([this, alive] {
                if (!alive.lock()) return;
                startOnEngineThread([this, alive, link = mainQueue_](WebEngineBackend* backend,
                                                                      const std::string& failure) {
                    link->post([this, alive, backend, failure] {
                        if (!alive.lock()) return;
                        if (state_ == State::starting) adopt(backend, failure);
                        runReadyCallbacks();
                    });
                });
            });
        });
    }
    if (state_ == State::starting) return;
    std::weak_ptr<bool> alive = alive_;
    AppContext::current().mainQueue().async([this, alive] {
        if (alive.lock()) runReadyCallbacks();
    });
}

bool WebEngine::beginStarting() {
    // What can be told at once fails at once: the panel then never opens.
    const auto display = displayName();
    std::error_code error;
    if (!display || !std::filesystem::is_regular_file(modulePath_, error)) {
        fail(display ? "cannot load " + modulePath_.string() + ": no such file" : "no display");
        return false;
    }
    state_ = State::starting;
    return true;
}

void WebEngine::startOnEngineThread(std::function<void(WebEngineBackend*, const std::string&)> made) {
    const auto display = *displayName();
    WebEngineThread::shared().start(modulePath_, options(display), [display] { readyEnvironment(display); },
                                    std::move(made));
}

bool WebEngine::startNow() {
    if (state_ == State::notStarted && !beginStarting()) return false;
    if (state_ == State::starting) {
        std::promise<std::pair<WebEngineBackend*, std::string>> made;
        auto answer = made.get_future();
        startOnEngineThread([&made](WebEngineBackend* backend, const std::string& failure) {
            made.set_value({backend, failure});
        });
        const auto [backend, failure] = answer.get();
        adopt(backend, failure);
    }
    return state_ == State::running;
}

std::unique_ptr<WebPageBackend> WebEngine::makePage(const WebViewConfiguration& configuration,
                                                    WebPageObserver& observer) {
    if (!startNow()) return nullptr;
    return std::make_unique<ThreadedWebPage>(
        [](std::function<void()> work) { WebEngineThread::shared().post(std::move(work)); }, mainQueue_,
        [backend = backend_, configuration](WebPageObserver& pageObserver) {
            return backend->makePage(configuration, pageObserver);
        },
        observer);
}

void WebEngine::adopt(WebEngineBackend* backend, const std::string& failure) {
    if (!backend) {
        fail(failure);
        return;
    }
    backend_ = backend;
    state_ = State::running;
}

void WebEngine::fail(std::string why) {
    state_ = State::failed;
    failure_ = std::move(why);
    SystemLog::shared().log("Web engine unavailable: " + failure_);
}

void WebEngine::runReadyCallbacks() {
    auto callbacks = std::exchange(ready_, {});
    for (auto& ready : callbacks) {
        if (ready) ready(state_ == State::running);
    }
}

}  // namespace tallowmere::platform
