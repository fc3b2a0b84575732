#include "platform/system/partial_copy_sweeper.h"

#include "platform/runtime/app_context.h"
#include "platform/system/partial_copy.h"

namespace tallowmere::platform {

PartialCopySweeper& PartialCopySweeper::shared() { return AppContext::current().shared<PartialCopySweeper>(); }

void PartialCopySweeper::sweepIfNeeded() {
    // Usually nothing is left: one look, and no queue is made.
    if (!PartialCopy::mayHaveLeftovers()) return;
    shared().queue_.async([] { (void)PartialCopy::sweepLeftovers(); });
}

}  // namespace tallowmere::platform
