#include "platform/desktop/finder_window_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/base/url.h"
#include "platform/desktop/simulated_window.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace tallowmere::platform {

namespace {

// The sidebar's first row sits a little below the title bar, as a list's
// first entry does under its heading.
constexpr double sidebarTopMargin = 8;

bool isFolder(const std::filesystem::path& path) {
    bool directory = false;
    return Files::fileExists(path, &directory) && directory;
}

}  // namespace

std::optional<FinderWindowLayout> FinderWindowLayout::of(const SimulatedWindow& window) {
    if (!window.document()) return std::nullopt;
    const std::string& document = *window.document();
    std::optional<std::string> path;
    if (document.starts_with("/")) {
        path = document;
    } else if (auto url = Url::parse(document)) {
        path = url->fileSystemPath();
    }
    if (!path) return std::nullopt;
    // Whether a folder is there is what its read found: a look at it here
    // would wait while the kernel starts watching a big folder.
    auto listing = FolderListings::shared().of(*path);
    if (listing->isListed && !listing->items.foundFolder()) return std::nullopt;
    return FinderWindowLayout(window.axFrame(), window.titleBarFrame().height(), window.listScrollOffset(),
                              std::move(listing));
}

FinderWindowLayout::FinderWindowLayout(AXRect frame, double titleBarHeight, double scrollOffset,
                                       std::shared_ptr<const FolderListings::Listing> listing)
    : frame_(frame), titleBarHeight_(titleBarHeight), listing_(std::move(listing)), sidebarFolders_(favouriteFolders()) {
    // The window keeps the offset a person scrolled to; the list may have
    // shrunk or the window grown since.
    scrollOffset_ = clampedScrollOffset(scrollOffset);
}

std::vector<std::filesystem::path> FinderWindowLayout::favouriteFolders() {
    // Home is there for as long as the person is; it is not looked at, as
    // a look waits while the kernel starts watching a home of many files.
    const auto home = Paths::home();
    std::vector<std::filesystem::path> folders{home};
    for (const auto& folder : {home / "Desktop", home / "Documents", home / "Downloads"}) {
        if (isFolder(folder)) folders.push_back(folder);
    }
    return folders;
}

AXRect FinderWindowLayout::toolbarButtonFrame() const {
    const double inset = (titleBarHeight_ - toolbarButtonHeight) / 2;
    return {frame_.maxX() - toolbarButtonWidth - 12, frame_.minY() + inset, toolbarButtonWidth,
            toolbarButtonHeight};
}

AXRect FinderWindowLayout::sidebarFrame() const {
    return {frame_.minX(), frame_.minY() + titleBarHeight_, std::min(sidebarWidth, frame_.width()),
            std::max(0.0, frame_.height() - titleBarHeight_)};
}

AXRect FinderWindowLayout::sidebarRowFrame(std::size_t index) const {
    const AXRect sidebar = sidebarFrame();
    return {sidebar.minX(), sidebar.minY() + sidebarTopMargin + rowHeight * static_cast<double>(index),
            sidebar.width(), rowHeight};
}

AXRect FinderWindowLayout::itemsFrame() const {
    const AXRect sidebar = sidebarFrame();
    return {sidebar.maxX(), sidebar.minY(), std::max(0.0, frame_.maxX() - sidebar.maxX()), sidebar.height()};
}

double FinderWindowLayout::contentHeight() const { return rowHeight * static_cast<double>(items().size()); }

double FinderWindowLayout::maximumScrollOffset() const {
    return std::max(0.0, contentHeight() - itemsFrame().height());
}

double FinderWindowLayout::clampedScrollOffset(double offset) const {
    return std::clamp(offset, 0.0, maximumScrollOffset());
}

AXRect FinderWindowLayout::itemRowFrame(std::size_t index) const {
    const AXRect list = itemsFrame();
    // The scroller takes its strip of the rows while it shows.
    const double width = std::max(0.0, list.width() - (overflows() ? scrollerWidth : 0));
    return {list.minX(), list.minY() - scrollOffset_ + rowHeight * static_cast<double>(index), width, rowHeight};
}

FinderWindowLayout::Range FinderWindowLayout::visibleItems() const {
    const double height = itemsFrame().height();
    if (height <= 0) return {};
    const auto count = items().size();
    const auto first = std::min(count, static_cast<std::size_t>(std::floor(scrollOffset_ / rowHeight)));
    const auto end = std::min(count, static_cast<std::size_t>(std::ceil((scrollOffset_ + height) / rowHeight)));
    return {first, std::max(first, end)};
}

double FinderWindowLayout::pageHeight() const { return std::max(rowHeight, itemsFrame().height() - rowHeight); }

double FinderWindowLayout::scrollOffsetShowing(std::size_t index) const {
    const double top = rowHeight * static_cast<double>(index);
    const double height = itemsFrame().height();
    if (top < scrollOffset_) return clampedScrollOffset(top);
    if (top + rowHeight > scrollOffset_ + height) return clampedScrollOffset(top + rowHeight - height);
    return scrollOffset_;
}

std::optional<AXRect> FinderWindowLayout::scrollerTrackFrame() const {
    if (!overflows()) return std::nullopt;
    const AXRect list = itemsFrame();
    return AXRect{list.maxX() - scrollerWidth, list.minY(), scrollerWidth, list.height()};
}

std::optional<AXRect> FinderWindowLayout::scrollerKnobFrame() const {
    const auto track = scrollerTrackFrame();
    if (!track) return std::nullopt;
    // As long against the track as the rows shown are against all of them.
    const double length = std::clamp(track->height() * track->height() / contentHeight(),
                                     std::min(minimumKnobLength, track->height()), track->height());
    const double travel = track->height() - length;
    const double top = track->minY() + travel * scrollOffset_ / maximumScrollOffset();
    return AXRect{track->minX() + 2, top, track->width() - 4, length};
}

double FinderWindowLayout::scrollPerKnobPoint() const {
    const auto track = scrollerTrackFrame();
    const auto knob = scrollerKnobFrame();
    if (!track || !knob || track->height() <= knob->height()) return 0;
    return maximumScrollOffset() / (track->height() - knob->height());
}

FinderWindowLayout::Hit FinderWindowLayout::hitTest(AXPoint point) const {
    if (toolbarButtonFrame().contains(point)) return {Hit::Part::toolbarButton, folder()};
    if (sidebarFrame().contains(point)) {
        for (std::size_t i = 0; i < sidebarFolders_.size(); ++i) {
            if (sidebarRowFrame(i).contains(point)) return {Hit::Part::sidebarEntry, sidebarFolders_[i]};
        }
        return {};
    }
    const AXRect list = itemsFrame();
    if (!list.contains(point)) return {};
    if (const auto track = scrollerTrackFrame(); track && track->contains(point)) {
        const auto knob = scrollerKnobFrame();
        const bool onKnob = knob && point.y >= knob->minY() && point.y < knob->maxY();
        return {onKnob ? Hit::Part::scrollerKnob : Hit::Part::scrollerTrack, folder()};
    }
    // The row under the point, found from its place rather than by a walk
    // down a list of any length.
    const double along = point.y - list.minY() + scrollOffset_;
    const auto index = static_cast<std::size_t>(std::max(0.0, std::floor(along / rowHeight)));
    if (index < items().size() && itemRowFrame(index).contains(point)) return {Hit::Part::item, items().path(index)};
    return {Hit::Part::background, folder()};
}

}  // namespace tallowmere::platform
