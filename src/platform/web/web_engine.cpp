#include "platform/web/web_engine.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/runtime/app_context.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/paths.h"
#include "platform/system/system_log.h"

namespace tallowmere::platform {

namespace {

std::filesystem::path besideProgram(const char* fileName) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(fileName) : program.parent_path() / fileName;
}

// The module's two entries: the slow part that may run on any thread, and
// the making of the engine, on the thread that runs its loop.
struct Module {
    TallowmerePrepareWebEngine prepare = nullptr;
    TallowmereMakeWebEngineBackend make = nullptr;
};

// Opens the module (a second open of a loaded one is cheap); an empty
// module and why when it cannot be used.
Module openModule(const std::filesystem::path& path, std::string& failure) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        failure = "cannot load " + path.string() + ": " + (error ? error : "unknown error");
        return {};
    }
    Module module{reinterpret_cast<TallowmerePrepareWebEngine>(::dlsym(handle, "tallowmere_prepare_web_engine")),
                  reinterpret_cast<TallowmereMakeWebEngineBackend>(::dlsym(handle, "tallowmere_make_web_engine_backend"))};
    if (!module.prepare || !module.make) {
        failure = "no engine in " + path.string();
        return {};
    }
    return module;
}

}  // namespace

// What the engine's queue found, for the main thread to finish with.
struct WebEngine::Preparation {
    std::mutex mutex;
    TallowmereMakeWebEngineBackend make = nullptr;  // none when the module cannot run
    std::string failure;
};

WebEngine& WebEngine::shared() { return AppContext::current().shared<WebEngine>(); }

WebEngine::WebEngine() : modulePath_(besideProgram(moduleFileName)) {
    // Made first, so it outlives the engine's queue, which may still log.
    SystemLog::shared();
}

WebEngine::~WebEngine() {
    *alive_ = false;
    queue_.reset();  // a preparation under way finishes first
    // The module's engine lives on for the process (GTK starts once); only
    // this context's queue stops waiting in it.
    if (hostedQueue_) hostedQueue_->setRunLoopHost(nullptr);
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
    options.log = [&log = SystemLog::shared()](const std::string& line) { log.log(line); };
    return options;
}

void WebEngine::start(std::function<void(WebEngineBackend*)> ready) {
    ready_.push_back(std::move(ready));
    if (state_ == State::notStarted) beginStarting();
    if (state_ == State::starting) return;
    std::weak_ptr<bool> alive = alive_;
    AppContext::current().mainQueue().async([this, alive] {
        if (alive.lock()) runReadyCallbacks();
    });
}

void WebEngine::beginStarting() {
    // What can be told at once fails at once: the panel then never opens.
    const auto display = displayName();
    std::error_code error;
    if (!display || !std::filesystem::is_regular_file(modulePath_, error)) {
        fail(display ? "cannot load " + modulePath_.string() + ": no such file" : "no display");
        return;
    }
    state_ = State::starting;
    // The engine's own processes find the display in the environment; set
    // here, where nothing else reads the environment meanwhile.
    ::setenv("DISPLAY", display->c_str(), 1);
    preparation_ = std::make_shared<Preparation>();
    queue_ = std::make_unique<SerialQueue>(queueLabel);
    // The module's load holds the system loader's lock for most of a
    // second, and a thread made meanwhile waits for it; laying out a text
    // not seen before makes some. So the load begins only once the frame of
    // the click that asked for the engine, which comes on the main queue's
    // next turn, is drawn.
    auto& mainQueue = AppContext::current().mainQueue();
    std::weak_ptr<bool> alive = alive_;
    mainQueue.async([this, alive, &mainQueue, options = options(*display)] {
        mainQueue.async([this, alive, options] {
            if (alive.lock()) prepareInBackground(options);
        });
    });
}

void WebEngine::prepareInBackground(const WebEngineOptions& options) {
    auto& mainQueue = AppContext::current().mainQueue();
    std::weak_ptr<bool> alive = alive_;
    queue_->async([preparation = preparation_, path = modulePath_, options, &mainQueue, this, alive] {
        std::string failure;
        Module module = openModule(path, failure);
        if (module.prepare && !module.prepare(options, failure)) module = {};
        {
            std::lock_guard lock(preparation->mutex);
            preparation->make = module.make;
            preparation->failure = std::move(failure);
        }
        mainQueue.async([this, alive] {
            if (alive.lock()) finishStarting();
        });
    });
}

void WebEngine::finishStarting() {
    if (state_ == State::starting) {
        TallowmereMakeWebEngineBackend make = nullptr;
        std::string failure;
        {
            std::lock_guard lock(preparation_->mutex);
            make = preparation_->make;
            failure = preparation_->failure;
        }
        adopt(make ? make(options(*displayName()), failure) : nullptr, failure);
    }
    // What the callers do with the engine (make a page, load it) is an item
    // of its own: making the engine holds the main thread long enough.
    std::weak_ptr<bool> alive = alive_;
    AppContext::current().mainQueue().async([this, alive] {
        if (alive.lock()) runReadyCallbacks();
    });
}

WebEngineBackend* WebEngine::backend() {
    if (state_ == State::running || state_ == State::failed) return backend_;
    const auto display = displayName();
    if (!display) {
        fail("no display");
        return nullptr;
    }
    // A start under way may be preparing the module meanwhile: the module
    // then waits for that preparation rather than doing it twice.
    std::string failure;
    const Module module = openModule(modulePath_, failure);
    adopt(module.make ? module.make(options(*display), failure) : nullptr, failure);
    return backend_;
}

void WebEngine::adopt(WebEngineBackend* backend, const std::string& failure) {
    if (!backend) {
        fail(failure);
        return;
    }
    backend_ = backend;
    state_ = State::running;
    hostedQueue_ = &AppContext::current().mainQueue();
    hostedQueue_->setRunLoopHost(&backend_->runLoopHost());
}

void WebEngine::fail(std::string why) {
    state_ = State::failed;
    failure_ = std::move(why);
    SystemLog::shared().log("Web engine unavailable: " + failure_);
}

void WebEngine::runReadyCallbacks() {
    auto callbacks = std::exchange(ready_, {});
    for (auto& ready : callbacks) {
        if (ready) ready(backend_);
    }
}

void WebEngine::pump(double seconds) {
    if (backend_) backend_->pump(seconds);
}

}  // namespace tallowmere::platform
