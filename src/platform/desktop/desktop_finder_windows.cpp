// What a press, a scroll and a key do in one of the simulated Finder's windows.
#include <algorithm>

#include "platform/base/url.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_window.h"
#include "platform/system/files.h"

namespace tallowmere::platform {

namespace {

// True only when the path exists and is a directory; a missing path gives false.
bool isFolder(const std::filesystem::path& path) {
    bool directory = false;
    return Files::fileExists(path, &directory) && directory;
}

// Folders get the directory form of a file URL.
Url fileUrlOf(const std::filesystem::path& path) { return Url::fileUrl(path.string(), isFolder(path)); }

}  // namespace

void Desktop::showFolderInFinderWindow(SimulatedWindow& window, const std::filesystem::path& folder) {
    window.setDocument(folder.string());
    // A path with an empty filename, such as "/", is titled with the whole path.
    window.setTitle(folder.filename().empty() ? folder.string() : folder.filename().string());
    finder_->setSelection({});
    // A pending press is dropped so a later drag or release can't act on items of the folder left
    // behind.
    finderPress_.reset();
    if (auto finder = window.application()) updateFinderFrontWindow(*finder);
}

// Returns true only when the press opened another folder in this window, which tells the caller
// the items under the pointer have changed. Secondary clicks on an item, the background, a sidebar
// entry or a toolbar button end by opening the extension menu.
bool Desktop::finderWindowPressed(SimulatedWindow& window, const Event& event, AXPoint point) {
    auto layout = FinderWindowLayout::of(window);
    if (!layout) return false;
    const auto hit = layout->hitTest(point);
    const auto held = event.modifierFlags.deviceIndependent().rawValue;
    // Control with the primary button is the one-button mouse's secondary click.
    const bool secondary = event.type == EventType::rightMouseDown ||
                           (event.type == EventType::leftMouseDown && (held & ModifierFlags::control) != 0);
    auto selection = finder_->selection();
    const bool selected = std::find(selection.begin(), selection.end(), hit.target) != selection.end();
    // A toolbar button keeps these defaults: a toolbar menu targeting the window's own folder.
    FinderSyncMenuKind kind = FinderSyncMenuKind::toolbarItemMenu;
    std::optional<std::filesystem::path> targeted = layout->folder();
    using Part = FinderWindowLayout::Hit::Part;
    switch (hit.part) {
        case Part::none:
            return false;
        case Part::item:
            if (!secondary && event.clickCount == 2 && isFolder(hit.target)) {
                showFolderInFinderWindow(window, hit.target);
                return true;
            }
            // Command toggles the item in or out of the selection.
            if (!secondary && (held & ModifierFlags::command) != 0) {
                if (selected) {
                    std::erase(selection, hit.target);
                } else {
                    selection.push_back(hit.target);
                }
            } else if (!selected || !secondary) {
                // A secondary click on an unselected item selects only it, as a
                // primary click does; on a selected one it keeps the whole selection.
                selection = {hit.target};
            }
            finder_->setSelection(selection);
            // A primary click ends here, having changed only the selection.
            if (!secondary) return false;
            kind = FinderSyncMenuKind::contextualMenuForItems;
            break;
        case Part::background:
            // Cleared as well so the container menu receives no selected items.
            selection.clear();
            finder_->setSelection({});
            if (!secondary) return false;
            kind = FinderSyncMenuKind::contextualMenuForContainer;
            break;
        case Part::sidebarEntry:
            if (!secondary) {
                showFolderInFinderWindow(window, hit.target);
                return true;
            }
            kind = FinderSyncMenuKind::contextualMenuForSidebar;
            selection.clear();
            // The sidebar menu targets the entry pressed, not the window's folder, and carries no
            // selected items.
            targeted = hit.target;
            break;
        case Part::toolbarButton:
            kind = FinderSyncMenuKind::toolbarItemMenu;
            break;
        case Part::scrollerKnob:
            if (!secondary) {
                auto held = std::static_pointer_cast<SimulatedWindow>(window.shared_from_this());
                // Records the starting pointer and offset; `finderScrollerDragged` later moves the
                // list from these.
                scrollerDrag_ = ScrollerDrag{std::move(held), event.location, layout->scrollOffset()};
            }
            return false;
        case Part::scrollerTrack: {
            // A press on the track beside the knob moves the list a page
            // towards the press.
            if (secondary) return false;
            // AX space is y down, so a press above the knob's top edge pages up.
            const bool up = point.y < layout->scrollerKnobFrame()->minY();
            const double page = up ? -layout->pageHeight() : layout->pageHeight();
            window.setListScrollOffset(layout->clampedScrollOffset(layout->scrollOffset() + page));
            return false;
        }
    }
    std::vector<Url> selectedURLs;
    for (const auto& item : selection) selectedURLs.push_back(fileUrlOf(item));
    // The menu gets the selection as file URLs, the window's folder, and the targeted folder if
    // any.
    finderSync_->showExtensionMenu(kind, event.location, layout->folder(), std::move(selectedURLs),
                                  targeted ? std::optional<Url>(fileUrlOf(*targeted)) : std::nullopt);
    return false;
}

void Desktop::finderWindowScrolled(SimulatedWindow& window, const Event& event) {
    const auto layout = FinderWindowLayout::of(window);
    // Scrolls outside the items area, such as over the sidebar, are ignored.
    if (!layout || !layout->itemsFrame().contains(screens_->toAX(event.location))) return;
    // Precise deltas are in points already; a wheel's lines are a row each.
    const double dy =
        event.hasPreciseScrollingDeltas ? event.scrollingDeltaY : event.deltaY * FinderWindowLayout::rowHeight;
    // A positive delta moves the rows down: the list shows what lies above.
    window.setListScrollOffset(layout->clampedScrollOffset(layout->scrollOffset() - dy));
}

void Desktop::finderScrollerDragged(const Event& event) {
    // Requires `scrollerDrag_` to be set.
    auto window = scrollerDrag_->window.lock();
    const auto layout = window ? FinderWindowLayout::of(*window) : std::nullopt;
    if (!layout) return;
    // Screen space is y up: the knob follows the pointer down the list.
    const double down = scrollerDrag_->start.y - event.location.y;
    // Measured from the drag's start each time, not step by step: with a start at y 500 and the
    // pointer at 480, `down` is 20 and the offset grows by 20 times `scrollPerKnobPoint`.
    const double offset = scrollerDrag_->startOffset + down * layout->scrollPerKnobPoint();
    window->setListScrollOffset(layout->clampedScrollOffset(offset));
}

void Desktop::finderKeyPressed(SimulatedWindow& window, const Event& event) {
    const auto layout = FinderWindowLayout::of(window);
    if (!layout) return;
    const auto held = event.modifierFlags.deviceIndependent().rawValue;
    // Keys held with Command, Control or Option are left alone; Shift does not block them.
    if ((held & (ModifierFlags::command | ModifierFlags::control | ModifierFlags::option)) != 0) return;
    const auto& items = layout->items();
    double offset = layout->scrollOffset();
    switch (event.keyCode) {
        case KeyCode::home: offset = 0; break;
        case KeyCode::end: offset = layout->maximumScrollOffset(); break;
        case KeyCode::pageUp: offset -= layout->pageHeight(); break;
        case KeyCode::pageDown: offset += layout->pageHeight(); break;
        case KeyCode::upArrow:
        case KeyCode::downArrow: {
            if (items.empty()) return;
            const bool down = event.keyCode == KeyCode::downArrow;
            // From the selection's last row going down, its first going up;
            // with nothing selected, from the list's first or last row.
            std::optional<std::size_t> from;
            for (const auto& selected : finder_->selection()) {
                const auto index = items.indexOf(selected);
                // Selected paths missing from the list are ignored; the highest row wins going
                // down and the lowest going up.
                if (index && (!from || (down ? *index > *from : *index < *from))) from = index;
            }
            std::size_t to = down ? 0 : items.size() - 1;
            // With rows 2 and 5 selected, down selects row 6, capped at the last row, and up
            // selects row 1. With nothing selected, down selects row 0 and up the last row.
            if (from) to = down ? std::min(*from + 1, items.size() - 1) : (*from > 0 ? *from - 1 : 0);
            finder_->setSelection({items.path(to)});
            offset = layout->scrollOffsetShowing(to);
            break;
        }
        default: return;
    }
    // Every key handled, including Home, End and the arrows, goes through the clamp, so the paging
    // keys cannot scroll past either end.
    window.setListScrollOffset(layout->clampedScrollOffset(offset));
}

}  // namespace tallowmere::platform
