#include "platform/web/web_engine_thread.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "platform/runtime/process_end.h"
#include "platform/system/library_availability.h"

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
        if (first) making_ = true;
    }
    if (first) {
        if (beforeThread) beforeThread();
        // A stop ends within half a second whatever the engine does.
        ProcessEnd::addCheck([this] { return holdStillForExit(std::chrono::milliseconds(300)); });
        post([this, module, options] {
            makeEngine(module, options);
            std::lock_guard lock(mutex_);
            making_ = false;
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

bool WebEngineThread::holdStillForExit(std::chrono::milliseconds patience) {
    std::shared_ptr<std::promise<void>> park;
    std::shared_future<void> parked;
    {
        std::lock_guard lock(mutex_);
        // An exit from the engine's own thread (its toolkit losing the
        // display) has nothing to wait for.
        if (thread_ == std::this_thread::get_id()) return true;
        // Inside the system loader and the toolkit's start: nowhere to stop.
        if (making_) return false;
        if (!parked_.valid()) {
            park = std::make_shared<std::promise<void>>();
            parked_ = park->get_future().share();
        }
        parked = parked_;
    }
    if (park) {
        post([park] {
            park->set_value();
            std::promise<void> never;
            never.get_future().wait();
        });
    }
    return parked.wait_for(patience) == std::future_status::ready;
}

void WebEngineThread::parkAtExit() {
    // Held already when main ended the process. Otherwise (an exit from
    // elsewhere) a thread stuck in its toolkit (a display gone silent) must
    // not hold the exit for ever.
    shared().holdStillForExit(std::chrono::seconds(2));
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
    // The engine's hundreds of libraries are looked at before the loader
    // maps them: one cut short would end the whole program at its first
    // touch, and the panel then only says the engine could not start.
    if (auto why = LibraryAvailability::whyCannotOpen(module)) {
        failure_ = std::move(*why);
        return;
    }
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
                loop->wait();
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
