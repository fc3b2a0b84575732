/*
 * Shows an enlarged copy of the view's image in a floating, borderless panel near the pointer. The
 * panel appears after the pointer rests on the view for hoverDelay, or at once on a click, and
 * closes when the pointer leaves. A tracking area rebuilt with the bounds delivers the enter and
 * exit events. Entering schedules a work item on the main queue that holds the view weakly; exit
 * and destruction cancel it and close any panel. The panel ignores mouse events, so it cannot
 * swallow clicks meant for what lies beneath it.
 */
#include "mainwindow/status_icon_preview_image_view.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window_level.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/work_item.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/tracking_area.h"
#include "platform/ui/window.h"

namespace tallowmere {

using namespace platform;

std::shared_ptr<StatusIconPreviewImageView> StatusIconPreviewImageView::make() {
    return std::shared_ptr<StatusIconPreviewImageView>(new StatusIconPreviewImageView());
}

StatusIconPreviewImageView::StatusIconPreviewImageView() : ImageView({}) {}

StatusIconPreviewImageView::~StatusIconPreviewImageView() {
    cancelPendingPreview();
    closePreview();
}

void StatusIconPreviewImageView::updateTrackingAreas() {
    ImageView::updateTrackingAreas();
    // The tracking area is replaced on every update, so it always matches the current bounds.
    if (hoverTrackingArea_) removeTrackingArea(hoverTrackingArea_);
    hoverTrackingArea_ = TrackingArea::make(bounds(), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways |
                                                          TrackingOption::inVisibleRect);
    addTrackingArea(hoverTrackingArea_);
}

void StatusIconPreviewImageView::mouseEntered(const Event& event) {
    (void)event;
    // An earlier pending hover is cancelled, so entering again restarts the delay instead of
    // queueing a second preview.
    cancelPendingPreview();
    hoverWorkItem_ = WorkItem::make([weak = std::weak_ptr<View>(shared_from_this())] {
        if (auto view = std::static_pointer_cast<StatusIconPreviewImageView>(weak.lock())) view->showLargePreview();
    });
    AppContext::current().mainQueue().asyncAfter(hoverDelay, hoverWorkItem_);
}

void StatusIconPreviewImageView::mouseExited(const Event& event) {
    (void)event;
    cancelPendingPreview();
    closePreview();
}

void StatusIconPreviewImageView::mouseDown(const Event& event) {
    (void)event;
    cancelPendingPreview();
    // A click skips the delay and shows the preview at once.
    showLargePreview();
}

void StatusIconPreviewImageView::cancelPendingPreview() {
    if (hoverWorkItem_) hoverWorkItem_->cancel();
    hoverWorkItem_.reset();
}

void StatusIconPreviewImageView::closePreview() {
    if (previewPanel_) previewPanel_->orderOut();
    previewPanel_.reset();
}

// First tries a spot pointerGap to the right of the pointer with the panel's far edge pointerGap
// short of the pointer in y; if that falls below the frame's minY, it moves pointerGap past the
// pointer instead. For example, with a side of 200, a gap of 12, a pointer y of 150 and minY 0, y
// would be -62, so it becomes 162.
ScreenPoint StatusIconPreviewImageView::previewOrigin(ScreenPoint pointer, ScreenRect visibleFrame) {
    double x = pointer.x + pointerGap;
    double y = pointer.y - previewSide - pointerGap;
    if (y < visibleFrame.minY()) y = pointer.y + pointerGap;
    x = std::min(std::max(x, visibleFrame.minX()), visibleFrame.maxX() - previewSide);
    // Clamped into the visible frame; a frame narrower than the panel leaves it at the max edge,
    // since the outer min wins.
    y = std::min(std::max(y, visibleFrame.minY()), visibleFrame.maxY() - previewSide);
    return {x, y};
}

void StatusIconPreviewImageView::showLargePreview() {
    // largePreviewImage, when it is set, is shown instead of the view's own image.
    auto picture = largePreviewImage ? largePreviewImage : image();
    if (!picture || !window()) return;
    cancelPendingPreview();
    // Any open panel is closed first, so each view has at most one preview.
    closePreview();

    auto panel = Window::make<Panel>(ScreenRect{0, 0, previewSide, previewSide},
                                     WindowStyleMask{WindowStyleMask::nonactivatingPanel});
    panel->setLevel(WindowLevel::floating);
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    panel->setHasShadow(false);
    panel->setIgnoresMouseEvents(true);
    panel->setCollectionBehavior(
        WindowCollectionBehavior{WindowCollectionBehavior::canJoinAllSpaces | WindowCollectionBehavior::transient});
    auto content = ImageView::make(picture);
    content->setFrame({0, 0, previewSide, previewSide});
    content->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    content->setImageScaling(ImageScaling::proportionallyUpOrDown);
    content->setWantsLayer(true);
    auto& layer = content->mutableLayer();
    layer.backgroundColor = Color::clear();
    layer.cornerRadius = 54;
    layer.continuousCorners = true;
    // Masking clips the image to the rounded corners.
    layer.masksToBounds = true;
    panel->setContentView(content);

    const ScreenPoint pointer = DesktopLink::desktop().input().mouseLocation();
    // If no screen is found, this fallback frame is just the panel's own square at the pointer, so
    // clamping leaves the panel at the pointer.
    ScreenRect visible{pointer.x, pointer.y, previewSide, previewSide};
    if (auto screen = DesktopLink::screenContaining(pointer)) {
        visible = screen->visibleFrame();
    } else if (auto main = DesktopLink::mainScreen()) {
        visible = main->visibleFrame();
    }
    panel->setFrameOrigin(previewOrigin(pointer, visible));
    panel->orderFrontRegardless();
    previewPanel_ = std::move(panel);
}

}  // namespace tallowmere
