#include "platform/web/web_engine_thread.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "platform/runtime/process_end.h"

namespace tallowmere::platform {

WebEngineThread& WebEngineThread::shared() {
    static auto* thread = new WebEngineThread();
    return *thread;
}

void WebEngineThread::start(const std::filesystem::path& module, const WebEngineOptions& options,
                            const std::function<void()>& beforeThread, Made made) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = !std::exchange(running_, true);
    }
    if (first) {
        if (beforeThread) beforeThread();
        ProcessEnd::hold();
        post([this, module, options] {
            makeEngine(module, options);
            // Made or not, its libraries are in: the exit's hold keeps this
            // thread out of their exit handlers' way from now on.
            ProcessEnd::release();
        });
        std::thread thread([this] { run(); });
        {
            std::lock_guard lock(mutex_);
            thread_ = thread.get_id();
        }
        thread.detach();
    }
    post([this, made = std::move(made)] { made(backend_, failure_); });
}

void WebEngineThread::parkAtExit() {
    auto& engine = shared();
    {
        std::lock_guard lock(engine.mutex_);
        // An exit from the engine's own thread (its toolkit losing the
        // display) has nothing to wait for.
        if (engine.thread_ == std::this_thread::get_id()) return;
    }
    auto parked = std::make_shared<std::promise<void>>();
    auto reached = parked->get_future();
    engine.post([parked] {
        parked->set_value();
        std::promise<void> never;
        never.get_future().wait();
    });
    // A thread stuck in its toolkit (a display gone silent) must not hold
    // the exit for ever.
    reached.wait_for(std::chrono::seconds(2));
}

void WebEngineThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    posted_.notify_one();
    if (auto* loop = loop_.load()) loop->wake();
}

void WebEngineThread::makeEngine(const std::filesystem::path& module, const WebEngineOptions& options) {
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        failure_ = "cannot load " + module.string() + ": " + (error ? error : "unknown error");
        return;
    }
    auto make = reinterpret_cast<TallowmereMakeWebEngineBackend>(::dlsym(handle, "tallowmere_make_web_engine_backend"));
    if (!make) {
        failure_ = "no engine in " + module.string();
        return;
    }
    backend_ = make(options, failure_);
    if (!backend_) return;
    loop_.store(&backend_->runLoopHost());
    // Exit handlers run last registered first: registered now, after the
    // engine's libraries registered theirs, the thread is held before
    // those libraries go.
    std::atexit(parkAtExit);
}

void WebEngineThread::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (work_.empty()) {
            if (auto* loop = loop_.load()) {
                // A post between here and the wait wakes the wait at once.
                lock.unlock();
                loop->wait(std::nullopt);
                lock.lock();
            } else {
                posted_.wait(lock, [this] { return !work_.empty(); });
            }
            continue;
        }
        auto batch = std::exchange(work_, {});
        lock.unlock();
        for (auto& work : batch) work();
        batch.clear();
        lock.lock();
    }
}

}  // namespace tallowmere::platform
