#include "platform/runtime/app_context.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tallowmere::platform {

namespace {
// The only process-wide mutable pointer: which context is current.
AppContext* currentContext = nullptr;

std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
}  // namespace

AppContext::AppContext(Options options) : options_(std::move(options)), serial_(nextSerial()) {
    if (options_.deterministic) {
        auto clock = std::make_unique<VirtualClock>();
        virtualClock_ = clock.get();
        clock_ = std::move(clock);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    mainQueue_ = std::make_unique<MainQueue>(*clock_);
    if (virtualClock_) virtualClock_->setScheduler(mainQueue_.get());
    previous_ = currentContext;
    currentContext = this;
}

AppContext::~AppContext() {
    // Pending work may hold the last references to shared instances; drop it
    // first so they die in a known order below.
    mainQueue_->discardAll();
    // Each instance leaves the index before it dies, so a destructor that looks
    // up an instance already gone finds none rather than a stale slot.
    while (!services_.empty()) {
        std::shared_ptr<void> dying;
        {
            std::lock_guard lock(servicesMutex_);
            dying = std::move(services_.back().instance);
            index_.erase(services_.back().type);
            services_.pop_back();
        }
        dying.reset();
    }
    mainQueue_->discardAll();
    if (virtualClock_) virtualClock_->setScheduler(nullptr);
    currentContext = previous_;
}

AppContext& AppContext::current() {
    if (!currentContext) {
        std::fprintf(stderr, "AppContext::current() called with no context\n");
        std::abort();
    }
    return *currentContext;
}

bool AppContext::hasCurrent() { return currentContext != nullptr; }

void* AppContext::findOrBeginMaking(std::type_index type) {
    const auto thisThread = std::this_thread::get_id();
    std::unique_lock lock(servicesMutex_);
    for (;;) {
        if (auto it = index_.find(type); it != index_.end()) return services_[it->second].instance.get();
        const auto making = std::find_if(making_.begin(), making_.end(), [&](const Making& m) { return m.type == type; });
        if (making == making_.end()) {
            making_.push_back({type, thisThread});
            return nullptr;
        }
        if (making->thread == thisThread) {
            std::fprintf(stderr, "AppContext: %s needs itself while being made\n", type.name());
            std::abort();
        }
        servicesMade_.wait(lock);
    }
}

void AppContext::publish(std::type_index type, std::shared_ptr<void> instance) {
    {
        std::lock_guard lock(servicesMutex_);
        std::erase_if(making_, [&](const Making& m) { return m.type == type; });
        store(type, instance);
    }
    servicesMade_.notify_all();
}

void AppContext::replace(std::type_index type, std::shared_ptr<void> instance) {
    {
        std::lock_guard lock(servicesMutex_);
        store(type, instance);
    }
    // `instance` now holds the one replaced, which dies here, outside the lock.
    servicesMade_.notify_all();
}

void AppContext::store(std::type_index type, std::shared_ptr<void>& instance) {
    if (auto it = index_.find(type); it != index_.end()) {
        services_[it->second].instance.swap(instance);
        return;
    }
    index_.emplace(type, services_.size());
    services_.push_back(Service{type, std::move(instance)});
}

}  // namespace tallowmere::platform
