// What a press does in one of the simulated Finder's windows.
#include <algorithm>

#include "platform/base/url.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/simulated_window.h"
#include "platform/system/files.h"

namespace tallowmere::platform {

namespace {

bool isFolder(const std::filesystem::path& path) {
    bool directory = false;
    return Files::fileExists(path, &directory) && directory;
}

Url fileUrlOf(const std::filesystem::path& path) { return Url::fileUrl(path.string(), isFolder(path)); }

}  // namespace

void Desktop::showFolderInFinderWindow(SimulatedWindow& window, const std::filesystem::path& folder) {
    window.setDocument(folder.string());
    window.setTitle(folder.filename().empty() ? folder.string() : folder.filename().string());
    finder_->setSelection({});
    finderPress_.reset();
    if (auto finder = window.application()) updateFinderFrontWindow(*finder);
}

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
            if (!secondary) return false;
            kind = FinderSyncMenuKind::contextualMenuForItems;
            break;
        case Part::background:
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
            targeted = hit.target;
            break;
        case Part::toolbarButton:
            kind = FinderSyncMenuKind::toolbarItemMenu;
            break;
    }
    std::vector<Url> selectedURLs;
    for (const auto& item : selection) selectedURLs.push_back(fileUrlOf(item));
    finderSync_->showExtensionMenu(kind, event.location, layout->folder(), std::move(selectedURLs),
                                  targeted ? std::optional<Url>(fileUrlOf(*targeted)) : std::nullopt);
    return false;
}

}  // namespace tallowmere::platform
