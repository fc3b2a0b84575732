/*
 * Turns asks for a frame into at most one pending queue item, timed so frames start at least
 * frameInterval apart. itemPerformed turns each finished queue item into an ask, except the
 * pacer's own frame, so drawing never feeds itself.
 */
#include "platform/viewer/frame_pacer.h"

#include <algorithm>

#include "platform/runtime/clock.h"
#include "platform/runtime/main_queue.h"

namespace tallowmere::platform {

FramePacer::FramePacer(MainQueue& queue, const Clock& clock, std::function<void()> drawFrame)
    : queue_(queue), clock_(clock), draw_(std::move(drawFrame)) {}

FramePacer::~FramePacer() {
    if (pending_) pending_->cancel();
}

void FramePacer::setNeedsFrame() {
    if (pending_) return;
    // After a frame at uptime 10.00, an ask at 10.01 waits about 0.023 s; before any frame the
    // last time is minus infinity, so the wait is 0.
    const double wait = std::max(0.0, lastFrameUptime_ + frameInterval - clock_.uptime());
    pending_ = queue_.asyncAfter(wait, [this] { drawFrame(); });
}

void FramePacer::itemPerformed() {
    if (ownFrameJustRan_) {
        ownFrameJustRan_ = false;
        return;
    }
    setNeedsFrame();
}

void FramePacer::drawNow() {
    if (pending_) pending_->cancel();
    drawFrame();
    // Work after it in the same item may change the screen again.
    ownFrameJustRan_ = false;
}

void FramePacer::drawFrame() {
    pending_.reset();
    lastFrameUptime_ = clock_.uptime();
    if (draw_) draw_();
    ownFrameJustRan_ = true;
}

}  // namespace tallowmere::platform
