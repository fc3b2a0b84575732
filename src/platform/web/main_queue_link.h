#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/runtime/main_queue.h"

namespace tallowmere::platform {

// Posts to a main queue from the web engine's thread, which outlives every
// context of the process: once the queue's owner closes the link, what the
// engine still sends is dropped instead of reaching a queue that is gone.
class MainQueueLink {
public:
    explicit MainQueueLink(MainQueue& queue) : queue_(&queue) {}

    // Thread-safe.
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        if (queue_) queue_->async(std::move(work));
    }
    // On the queue's thread, before the queue goes.
    void close() {
        std::lock_guard lock(mutex_);
        queue_ = nullptr;
    }

private:
    std::mutex mutex_;
    MainQueue* queue_;
};

}  // namespace tallowmere::platform
