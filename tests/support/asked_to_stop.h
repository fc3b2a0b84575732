#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "platform/runtime/app_context.h"
#include "platform/runtime/serial_queue.h"
#include "support/patience.h"

namespace tallowmere::testing {

// Runs `work` on a queue of its own once that queue is asked to stop, as
// when the program quits while it runs.
inline void runWhenAskedToStop(const std::function<void()>& work) {
    platform::AppContext threaded;
    platform::SerialQueue queue("com.quenlow.tallowmere.stopping");
    std::atomic<bool> running{false};
    queue.async([&] {
        running = true;
        const auto deadline = std::chrono::steady_clock::now() + patience();
        while (!platform::SerialQueue::isStopRequested() && std::chrono::steady_clock::now() < deadline) {
            ::poll(nullptr, 0, 1);
        }
        work();
    });
    while (!running) ::poll(nullptr, 0, 1);
    queue.stop();
}

}  // namespace tallowmere::testing
