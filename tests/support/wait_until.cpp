/*
 * Alternates draining the main queue with checking done(), pausing between rounds, until done()
 * holds or a steady-clock deadline passes.
 */
#include "support/wait_until.h"

#include <chrono>

#include "platform/runtime/app_context.h"
#include "support/patience.h"

namespace tallowmere::testing {

bool waitUntil(const std::function<bool()>& done, std::optional<double> seconds) {
    auto& context = platform::AppContext::current();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds.value_or(patienceSeconds()));
    while (true) {
        context.mainQueue().runUntilIdle();
        // Checked before the deadline, so a condition that is already true gives true even with
        // zero seconds.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        context.mainQueue().waitForDueItem(0.02);
    }
}

}  // namespace tallowmere::testing
