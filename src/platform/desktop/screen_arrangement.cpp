/*
 * Keeps the attached displays in attachment order and derives the primary, the visible screens and
 * each screen's usable area from that list. Every change follows one order: take a snapshot of the
 * screen places, change the displays, publish a copy of the list for other threads, recompute
 * visible frames, then tell displaysDidChange and post the change notification. Mirroring changes
 * go through a Configuration that only queues steps; completeConfiguration checks them all again
 * and applies them together or not at all. Removing the primary moves every frame so that the new
 * primary's corner is the origin again.
 */
#include "platform/desktop/screen_arrangement.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/notification_center.h"

namespace tallowmere::platform {

namespace {
// A frame counts only when all four numbers are finite and the rectangle is not empty.
bool isUsableFrame(const ScreenRect& frame) {
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) &&
           std::isfinite(frame.size.width) && std::isfinite(frame.size.height) && !frame.isEmpty();
}
}  // namespace

std::vector<std::shared_ptr<Screen>> ScreenArrangement::screens() const {
    std::vector<std::shared_ptr<Screen>> result;
    // Attachment order is kept, so the primary comes first.
    for (const auto& display : displays_) {
        if (!display->isMirrored()) result.push_back(display);
    }
    return result;
}

std::shared_ptr<Screen> ScreenArrangement::primaryScreen() const {
    // The primary is the first display that is not mirrored, which need not be the first in the
    // list; with none it is null.
    for (const auto& display : displays_) {
        if (!display->isMirrored()) return display;
    }
    return nullptr;
}

std::shared_ptr<Screen> ScreenArrangement::mainScreen() const {
    auto all = screens();
    if (keyWindowFrame) {
        // The callback may return no frame, and then the primary is used.
        if (auto frame = keyWindowFrame()) {
            std::shared_ptr<Screen> best;
            double bestArea = 0;
            for (const auto& screen : all) {
                const ScreenRect overlap = screen->frame().intersection(*frame);
                const double area = overlap.width() * overlap.height();
                // The strict comparison keeps the earlier screen on a tie and skips screens with
                // no overlap. A window with 60% of its area on one screen and 40% on another picks
                // the first; a window off every screen falls back to the primary.
                if (area > bestArea) {
                    best = screen;
                    bestArea = area;
                }
            }
            if (best) return best;
        }
    }
    return primaryScreen();
}

std::shared_ptr<Screen> ScreenArrangement::screen(DisplayID id) const {
    for (const auto& display : displays_) {
        if (display->displayID() == id) return display;
    }
    return nullptr;
}

std::shared_ptr<Screen> ScreenArrangement::screenContaining(ScreenPoint point) const {
    // Mirrored displays are skipped, so only the screen actually showing that area is found.
    for (const auto& screen : screens()) {
        if (screen->frame().contains(point)) return screen;
    }
    return nullptr;
}

std::shared_ptr<Screen> ScreenArrangement::successorOf(DisplayID display) const {
    auto shown = screen(display);
    // Only one step is followed: if the source is itself mirrored, or either display is gone, the
    // primary is returned.
    if (shown && shown->isMirrored()) shown = screen(shown->mirrorSource());
    if (shown && !shown->isMirrored()) return shown;
    return primaryScreen();
}

Result<std::shared_ptr<Screen>> ScreenArrangement::addScreen(ScreenSpec spec) {
    if (!isUsableFrame(spec.frame) || !std::isfinite(spec.backingScaleFactor) ||
        spec.backingScaleFactor <= 0) {
        return Error{ErrorCode::invalidArgument,
                     "A screen needs a non-empty frame and a positive scale"};
    }
    // Screen space is anchored at the primary screen's bottom-left corner.
    if (displays_.empty() && (spec.frame.origin.x != 0 || spec.frame.origin.y != 0)) {
        return Error{ErrorCode::invalidArgument, "The primary screen's origin is (0, 0)"};
    }
    // An ID of 0 asks for one to be assigned; any other ID must be new.
    if (spec.displayID != 0 && screen(spec.displayID)) {
        return Error{ErrorCode::alreadyExists,
                     "Display " + std::to_string(spec.displayID) + " is attached"};
    }
    if (spec.displayID == 0) {
        while (screen(nextDisplayID_)) ++nextDisplayID_;
        spec.displayID = nextDisplayID_++;
    }
    auto added = std::make_shared<Screen>(spec);
    displays_.push_back(added);
    publishDisplays();
    updateVisibleFrames();
    // Adding posts only the notification; displaysDidChange is not called, as nothing left a
    // screen.
    postChange();
    return added;
}

void ScreenArrangement::removeScreen(const std::shared_ptr<Screen>& screen) {
    // A copy: the caller may hand in the list's own element, which erasing frees.
    const std::shared_ptr<Screen> removed = screen;
    auto it = std::find(displays_.begin(), displays_.end(), removed);
    if (it == displays_.end()) return;
    // The snapshot and the primary test are taken before erasing, so they describe the screens as
    // they stood.
    auto before = places();
    const bool wasPrimary = removed == primaryScreen();
    displays_.erase(it);
    publishDisplays();
    for (const auto& display : displays_) {
        // Displays that mirrored the removed one show their own desktop again. This runs before
        // the new primary is chosen, so a former mirror can become the primary.
        if (display->mirrorSource_ == removed->displayID()) display->mirrorSource_ = 0;
    }
    // The next screen becomes the primary, and the arrangement moves so that
    // its corner is the origin again.
    if (wasPrimary) {
        if (auto primary = primaryScreen()) {
            // With the old primary gone and the next one at (1920, 0), every frame and every
            // snapshot moves by (-1920, 0), which puts the snapshot in the same coordinates as the
            // screens that remain.
            const double dx = primary->frame_.origin.x, dy = primary->frame_.origin.y;
            for (const auto& display : displays_)
                display->frame_ = display->frame_.offsetBy(-dx, -dy);
            for (auto& place : before) {
                place.frame = place.frame.offsetBy(-dx, -dy);
                place.visibleFrame = place.visibleFrame.offsetBy(-dx, -dy);
            }
        }
    }
    updateVisibleFrames();
    postDisplayChange(before);
}

Result<void> ScreenArrangement::reconfigure(const std::shared_ptr<Screen>& target, ScreenRect frame,
                                            std::optional<double> backingScaleFactor) {
    if (std::find(displays_.begin(), displays_.end(), target) == displays_.end()) {
        return Error{ErrorCode::notFound, "The screen is not attached"};
    }
    if (!isUsableFrame(frame) ||
        (backingScaleFactor && (!std::isfinite(*backingScaleFactor) || *backingScaleFactor <= 0))) {
        return Error{ErrorCode::invalidArgument,
                     "A screen needs a non-empty frame and a positive scale"};
    }
    // The primary must stay anchored at the origin, since both coordinate spaces depend on it.
    if (target == primaryScreen() && (frame.origin.x != 0 || frame.origin.y != 0)) {
        return Error{ErrorCode::invalidArgument, "The primary screen's origin is (0, 0)"};
    }
    const auto before = places();
    target->frame_ = frame;
    // A fixed visible frame is dropped, so the visible frame is worked out again from the new
    // frame.
    target->fixedVisibleFrame_.reset();
    if (backingScaleFactor) target->backingScaleFactor_ = *backingScaleFactor;
    updateVisibleFrames();
    postDisplayChange(before);
    return {};
}

void ScreenArrangement::setDock(DockPlacement dock) {
    // A NaN or infinite size becomes 0, a hidden Dock, and a negative size is raised to 0.
    dock.size = std::isfinite(dock.size) ? std::max(0.0, dock.size) : 0.0;
    dock_ = dock;
    updateVisibleFrames();
    postChange();
}

double ScreenArrangement::primaryHeight() const {
    auto primary = primaryScreen();
    // The primary sits at the origin, so its maxY is its height; with no screen it is 0.
    return primary ? primary->frame().maxY() : 0;
}

void ScreenArrangement::updateVisibleFrames() {
    auto primary = primaryScreen();
    for (const auto& display : displays_) {
        // A fixed visible frame takes precedence over any computed one.
        if (display->fixedVisibleFrame_) {
            display->visibleFrame_ = *display->fixedVisibleFrame_;
            continue;
        }
        ScreenRect visible = display->frame_;
        if (display == primary) {
            // Only the primary loses the menu bar and Dock; other screens keep their whole frame.
            visible.size.height = std::max(0.0, visible.size.height - menuBarHeight);
            // The Dock is clamped to what remains. On a 1440×900 primary the menu bar leaves 876;
            // a bottom Dock of 70 moves the origin up 70 and leaves a height of 806.
            const double dock =
                std::min(dock_.size,
                         dock_.edge == DockEdge::bottom ? visible.size.height : visible.size.width);
            switch (dock_.edge) {
                case DockEdge::bottom:
                    visible.origin.y += dock;
                    visible.size.height -= dock;
                    break;
                case DockEdge::left:
                    visible.origin.x += dock;
                    visible.size.width -= dock;
                    break;
                case DockEdge::right:
                    // A right-edge Dock shrinks the width but leaves the origin where it is.
                    visible.size.width -= dock;
                    break;
            }
        }
        display->visibleFrame_ = visible;
    }
}

std::vector<std::shared_ptr<Screen>> ScreenArrangement::onlineDisplaysFromAnyThread() const {
    std::lock_guard lock(publishedMutex_);
    // A copy is returned, so the caller holds no lock while it uses the list.
    return published_;
}

void ScreenArrangement::publishDisplays() {
    std::lock_guard lock(publishedMutex_);
    published_ = displays_;
}

void ScreenArrangement::postChange() {
    // Nothing is posted while postsChanges_ is off.
    if (postsChanges_) notifications_.post(didChangeScreenParametersNotification, this);
}

std::vector<ScreenPlace> ScreenArrangement::places() const {
    std::vector<ScreenPlace> result;
    // Mirrored displays are left out, as they have no place of their own.
    for (const auto& shown : screens()) result.push_back({shown->displayID(), shown->frame(), shown->visibleFrame()});
    return result;
}

void ScreenArrangement::postDisplayChange(const std::vector<ScreenPlace>& before) {
    if (displaysDidChange) displaysDidChange(before);
    postChange();
}

Result<void> ScreenArrangement::Configuration::configureMirror(DisplayID display,
                                                               DisplayID source) {
    // A Configuration that beginConfiguration did not return has no owner and refuses every step.
    if (!owner_) return Error{ErrorCode::invalidArgument, "The configuration is not open"};
    auto target = owner_->screen(display);
    if (!target) return Error{ErrorCode::notFound, "No display " + std::to_string(display)};
    // A source of 0 ends mirroring and needs no further checks.
    if (source != 0) {
        if (source == display || !owner_->screen(source)) {
            return Error{
                ErrorCode::invalidArgument,
                "Display " + std::to_string(display) + " cannot mirror " + std::to_string(source)};
        }
        if (!target->supportsMirroring()) {
            return Error{ErrorCode::unsupported,
                         "Display " + std::to_string(display) + " cannot mirror"};
        }
    }
    // The step is only recorded; nothing changes until completeConfiguration.
    mirrors_.emplace_back(display, source);
    return {};
}

Result<ScreenArrangement::Configuration> ScreenArrangement::beginConfiguration() {
    if (failNextBegin_) {
        // The failure happens once, then is cleared.
        failNextBegin_ = false;
        return Error{ErrorCode::internal, "The display configuration could not begin"};
    }
    Configuration configuration;
    configuration.owner_ = this;
    return configuration;
}

Result<void> ScreenArrangement::completeConfiguration(Configuration configuration) {
    if (configuration.owner_ != this)
        return Error{ErrorCode::invalidArgument, "Not a configuration of these displays"};
    if (failNextComplete_) {
        failNextComplete_ = false;
        return Error{ErrorCode::internal, "The display configuration could not complete"};
    }
    // Displays may have gone since the steps were checked; then nothing changes.
    for (const auto& [display, source] : configuration.mirrors_) {
        // Every step is checked before any is applied, so a display that has gone leaves the
        // arrangement as it was.
        if (!screen(display) || (source != 0 && !screen(source))) {
            return Error{ErrorCode::notFound, "A display of the configuration is gone"};
        }
    }
    const auto before = places();
    for (const auto& [display, source] : configuration.mirrors_)
        screen(display)->mirrorSource_ = source;
    // The count goes up only when a configuration completes.
    ++completedConfigurations_;
    updateVisibleFrames();
    postDisplayChange(before);
    return {};
}

}  // namespace tallowmere::platform
