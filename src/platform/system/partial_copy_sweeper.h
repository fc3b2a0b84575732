#pragma once

#include "platform/runtime/serial_queue.h"

namespace tallowmere::platform {

// Removes, once after the start, what copies cut short by the last run left
// (PartialCopy::sweepLeftovers), on a queue of its own: the start does not
// wait for it, and a stop ends it at its next item, leaving the rest for
// the start after.
class PartialCopySweeper {
public:
    static PartialCopySweeper& shared();

    PartialCopySweeper() : queue_("com.quenlow.tallowmere.partial-copies") {}
    ~PartialCopySweeper() { queue_.stop(); }
    PartialCopySweeper(const PartialCopySweeper&) = delete;
    PartialCopySweeper& operator=(const PartialCopySweeper&) = delete;

    // Starts the sweep when there may be anything to sweep.
    static void sweepIfNeeded();

private:
    SerialQueue queue_;
};

}  // namespace tallowmere::platform
