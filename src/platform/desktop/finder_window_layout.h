#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/system/folder_listings.h"

namespace tallowmere::platform {

class SimulatedWindow;

// Where things are in a Finder window (Accessibility space): the extension's
// toolbar button at the right of the title bar, the sidebar of favourite
// folders down the left, and the folder's items, one row each, in the rest,
// scrolled as far as the window's list is (`SimulatedWindow::listScrollOffset`),
// with a scroller at the right while they do not all fit.
// Made afresh from the window whenever it is needed, so it always shows
// what the folder holds now; the folder itself is read only when it
// changed (`FolderListings`).
class FinderWindowLayout {
public:
    static constexpr double sidebarWidth = 150;
    static constexpr double rowHeight = 22;
    static constexpr double toolbarButtonWidth = 32;
    static constexpr double toolbarButtonHeight = 22;
    static constexpr double scrollerWidth = 12;
    // The knob stays long enough to take with the pointer, however long the list.
    static constexpr double minimumKnobLength = 20;

    // None for a window that shows no folder: it has no document, or its
    // document's read found no folder there.
    static std::optional<FinderWindowLayout> of(const SimulatedWindow& window);

    const std::filesystem::path& folder() const { return listing_->folder; }
    const FolderItems& items() const { return listing_->items; }
    // False until the folder's first read ended; the list is empty meanwhile.
    bool isListed() const { return listing_->isListed; }
    // Differs between two layouts whose folders' items may differ.
    std::uint64_t itemsVersion() const { return listing_->version; }
    const std::vector<std::filesystem::path>& sidebarFolders() const { return sidebarFolders_; }

    AXRect toolbarButtonFrame() const;
    AXRect sidebarFrame() const;
    AXRect sidebarRowFrame(std::size_t index) const;
    // The list's part of the window; its rows scroll under it.
    AXRect itemsFrame() const;
    // The item's row where it is now: above or below the list's frame when
    // scrolled out of view.
    AXRect itemRowFrame(std::size_t index) const;
    // The items whose rows show at least in part, [first, end).
    struct Range {
        std::size_t first = 0, end = 0;
    };
    Range visibleItems() const;

    // How far the list is scrolled down from its top, in points, and how far
    // it can be: zero while every row fits.
    double scrollOffset() const { return scrollOffset_; }
    double maximumScrollOffset() const;
    // The offset `offset` would be once kept within the list.
    double clampedScrollOffset(double offset) const;
    // How far a page moves the list: its height less a row, so that a row
    // seen before the turn is still in view after it.
    double pageHeight() const;
    // The offset nearest the present one that shows the whole of the item's row.
    double scrollOffsetShowing(std::size_t index) const;
    // The scroller, while the rows do not all fit: its track along the list's
    // right edge, its knob where the rows shown are.
    std::optional<AXRect> scrollerTrackFrame() const;
    std::optional<AXRect> scrollerKnobFrame() const;
    // How far the list scrolls for each point the knob is dragged.
    double scrollPerKnobPoint() const;

    // What a click at `point` lands on.
    struct Hit {
        enum class Part { none, toolbarButton, sidebarEntry, item, background, scrollerKnob, scrollerTrack };
        Part part = Part::none;
        std::filesystem::path target;  // the entry's folder or the item
    };
    Hit hitTest(AXPoint point) const;

    // The favourite folders the sidebar lists: home, and Desktop, Documents
    // and Downloads where they exist.
    static std::vector<std::filesystem::path> favouriteFolders();

private:
    FinderWindowLayout(AXRect frame, double titleBarHeight, double scrollOffset,
                       std::shared_ptr<const FolderListings::Listing> listing);
    double contentHeight() const;
    bool overflows() const { return maximumScrollOffset() > 0; }

    AXRect frame_;
    double titleBarHeight_;
    std::shared_ptr<const FolderListings::Listing> listing_;
    double scrollOffset_ = 0;
    std::vector<std::filesystem::path> sidebarFolders_;
};

}  // namespace tallowmere::platform
