/*
 * Attaches tracking areas to views so each area sits in at most one view's list, with its
 * back-reference kept in step: adding moves the area away from a previous view, and removing
 * clears the link.
 */
#include "platform/ui/view.h"

#include <algorithm>

#include "platform/ui/tracking_area.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

// --- Tracking areas -------------------------------------------------------------

void View::addTrackingArea(std::shared_ptr<TrackingArea> area) {
    if (!area) return;
    if (auto owner = area->view(); owner && owner.get() != this) owner->removeTrackingArea(area);
    if (std::find(trackingAreas_.begin(), trackingAreas_.end(), area) != trackingAreas_.end()) return;
    area->view_ = weak_from_this();
    trackingAreas_.push_back(std::move(area));
}

void View::removeTrackingArea(const std::shared_ptr<TrackingArea>& area) {
    if (!area) return;
    const auto before = trackingAreas_.size();
    std::erase(trackingAreas_, area);
    // The back-reference is cleared only if the area was listed here, so removing an area that
    // another view holds leaves that view's link alone.
    if (trackingAreas_.size() != before) area->view_.reset();
}

}  // namespace tallowmere::platform
