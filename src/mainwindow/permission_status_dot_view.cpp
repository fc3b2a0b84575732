/*
 * Draws a 22-point dot in the middle of the view that blinks between red and yellow once a second
 * while the process lacks accessibility trust, and draws nothing once trust is granted. A
 * repeating one-second timer calls tick, which flips the colour and asks for a redraw. Both tick
 * and draw stop or start that timer. draw restarts it whenever it runs in a window without one, so
 * a blink stopped off screen resumes on the next drawing. updateAnimationState restarts the cycle
 * from scratch.
 */
#include "mainwindow/permission_status_dot_view.h"

#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/gfx/canvas.h"
#include "platform/runtime/timer.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/layer_animation_ticker.h"

namespace tallowmere {

using namespace platform;

namespace {

bool accessibilityTrusted() { return DesktopLink::desktop().accessibility().isProcessTrusted(); }

}  // namespace

std::shared_ptr<PermissionStatusDotView> PermissionStatusDotView::make() {
    return std::shared_ptr<PermissionStatusDotView>(new PermissionStatusDotView());
}

PermissionStatusDotView::PermissionStatusDotView() : View({}) {}

// Invalidating here stops the timer at once, instead of leaving one more firing to find the view
// gone.
PermissionStatusDotView::~PermissionStatusDotView() { stopTimer(); }

void PermissionStatusDotView::stopTimer() {
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
}

void PermissionStatusDotView::updateAnimationState() {
    stopTimer();
    // Only a view in a window that still lacks trust blinks; stopping first keeps at most one
    // timer alive.
    if (window() && !accessibilityTrusted()) startTimer();
    setNeedsDisplay();
}

void PermissionStatusDotView::startTimer() {
    // The callback holds the view weakly; once the view is gone, the timer invalidates itself on
    // its next firing.
    animationTimer_ = Timer::scheduledTimer(1.0, true, [weak = std::weak_ptr<View>(shared_from_this())](Timer& timer) {
        auto view = std::static_pointer_cast<PermissionStatusDotView>(weak.lock());
        if (!view) {
            timer.invalidate();
            return;
        }
        view->tick();
    });
}

void PermissionStatusDotView::tick() {
    // Trust arrived: one redraw clears the dot, and the timer stops for good, because draw returns
    // before restarting it while trust holds.
    if (accessibilityTrusted()) {
        setNeedsDisplay();
        stopTimer();
        return;
    }
    // Out of sight (the other page, the window closed) the blink would only
    // wake the program every second; drawing the dot again restarts it.
    if (!isShowingOnScreen(*this)) {
        stopTimer();
        return;
    }
    showsYellow_ = !showsYellow_;
    setNeedsDisplay();
}

void PermissionStatusDotView::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    if (accessibilityTrusted()) return;
    // Restarts a blink that tick stopped while the view was off screen; meanwhile the dot is
    // painted in whichever colour it last had.
    if (!animationTimer_ && window()) startTimer();
    const Rect b = bounds();
    canvas.save();
    canvas.setFillColor(Color::system(showsYellow_ ? SystemColor::yellow : SystemColor::red));
    canvas.fillEllipse({b.midX() - 11, b.midY() - 11, 22, 22});
    canvas.restore();
}

}  // namespace tallowmere
