// The quick-launch card: the pop-up and the icon strip kept on one entry,
// the edit and rename buttons for its kind, and renaming, deleting,
// reordering and dropping files in.
#include <algorithm>
#include <cctype>

#include "localization/interface_language.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/selected_identifier.h"
#include "platform/base/text.h"
#include "platform/base/url.h"
#include "platform/gfx/color.h"
#include "platform/ui/alert.h"
#include "quicklaunch/quick_launch_icons.h"
#include "quicklaunch/quick_launch_store.h"

namespace tallowmere {

using namespace platform;

namespace {

// Only these two kinds open an edit dialog. Every other kind is offered the rename button instead.
bool isEditableKind(QuickLaunchKind kind) {
    return kind == QuickLaunchKind::website || kind == QuickLaunchKind::information;
}

// A linear search by id. The position found is also used as the popup's item index in
// selectQuickEntryFromStrip.
std::optional<std::size_t> indexOfEntry(const QuickLaunchStore& store, const Uuid& id) {
    const auto& entries = store.entries();
    auto found = std::find_if(entries.begin(), entries.end(), [&](const QuickLaunchEntry& entry) { return entry.id == id; });
    if (found == entries.end()) return std::nullopt;
    return static_cast<std::size_t>(found - entries.begin());
}

// A dropped item as a path: file URLs are decoded, anything else is taken as a path.
std::string pathOfDroppedItem(const std::string& item) {
    // A file URL whose path can be extracted yields that path. Anything else, such as a plain path
    // or an unparsable string, is returned unchanged.
    if (auto url = Url::parse(item); url && url->isFileUrl()) {
        if (auto path = url->fileSystemPath()) return *path;
    }
    return item;
}

// The name a file list shows: the last component, an application without ".app".
std::string displayNameOfPath(const std::filesystem::path& path) {
    // A path with a trailing separator has no filename, so its parent is used instead. For
    // example, "/Applications/Safari.app/" becomes "/Applications/Safari.app". Its extension
    // matches ".app" in any letter case, so the name shown is "Safari".
    std::filesystem::path item = path;
    if (!item.has_filename()) item = item.parent_path();
    if (Text::lowercasedAscii(item.extension().string()) == ".app") return item.stem().string();
    return item.filename().string();
}

// An edit the store accepted stays in memory even when writing it failed:
// the card shows the store as it is before the failure is reported.
void reportFailure(MainWindowController& controller, const Error& error) {
    controller.refreshQuickLaunchEntries();
    controller.reportStoreError(error);
}

}  // namespace

void MainWindowController::installQuickLaunchActions() {
    quickLaunchPopup->onAction = action(&MainWindowController::selectQuickEntryFromPopup);
    quickLaunchEditButton->onAction = action(&MainWindowController::editQuickEntry);
    quickLaunchRenameButton->onAction = action(&MainWindowController::renameQuickEntry);

    // shared_from_this needs the controller to be owned by a shared_ptr when this runs. The
    // strip's closures hold only weak references, so they do nothing once the controller is gone.
    std::weak_ptr<MainWindowController> weak = std::static_pointer_cast<MainWindowController>(shared_from_this());
    quickLaunchIconStrip->onSelect = [weak](const Uuid& id) {
        if (auto self = weak.lock()) self->selectQuickEntryFromStrip(id);
    };
    quickLaunchIconStrip->onDoubleClick = [weak](const Uuid& id) {
        if (auto self = weak.lock()) self->openQuickEntryFromStrip(id);
    };
    quickLaunchIconStrip->onMove = [weak](const Uuid& id, int destination) {
        if (auto self = weak.lock()) self->moveQuickEntry(id, destination);
    };
    quickLaunchIconStrip->onImportFiles = [weak](const std::vector<std::string>& fileURLs) {
        if (auto self = weak.lock()) self->importQuickFiles(fileURLs);
    };
}

// The popup's selection is what counts; the strip is kept in step with it.
std::optional<Uuid> MainWindowController::selectedQuickLaunchID() const { return selectedIdentifier(*quickLaunchPopup); }

void MainWindowController::selectQuickEntryFromPopup() {
    quickLaunchIconStrip->setSelected(selectedQuickLaunchID());
    updateQuickLaunchActionState();
}

void MainWindowController::updateQuickLaunchActionState() {
    const auto id = selectedQuickLaunchID();
    const auto index = id && quickLaunchStore_ ? indexOfEntry(*quickLaunchStore_, *id) : std::nullopt;
    // No selection, or an id the store no longer has: the edit button is disabled and grey, and
    // rename stays visible but disabled.
    if (!index) {
        quickLaunchEditButton->setEnabled(false);
        quickLaunchEditButton->setContentTintColor(Color::system(SystemColor::secondaryLabel));
        quickLaunchRenameButton->setHidden(false);
        quickLaunchRenameButton->setEnabled(false);
        return;
    }
    // Exactly one of the two buttons is usable: edit for websites and information, rename for
    // every other kind.
    const bool editable = isEditableKind(quickLaunchStore_->entries()[*index].kind);
    quickLaunchEditButton->setEnabled(editable);
    quickLaunchEditButton->setContentTintColor(
        Color::system(editable ? SystemColor::controlAccent : SystemColor::secondaryLabel));
    quickLaunchRenameButton->setHidden(editable);
    quickLaunchRenameButton->setEnabled(!editable);
}

void MainWindowController::editQuickEntry() {
    const auto id = selectedQuickLaunchID();
    const auto index = id && quickLaunchStore_ ? indexOfEntry(*quickLaunchStore_, *id) : std::nullopt;
    if (!index) return;
    // A copy: the dialog runs while the store may change under it.
    const QuickLaunchEntry entry = quickLaunchStore_->entries()[*index];
    // Any other kind falls through and does nothing.
    if (entry.kind == QuickLaunchKind::website) {
        editQuickWebsite(entry);
    } else if (entry.kind == QuickLaunchKind::information) {
        editQuickInformation(entry);
    }
}

void MainWindowController::selectQuickEntryFromStrip(const Uuid& id) {
    const auto index = quickLaunchStore_ ? indexOfEntry(*quickLaunchStore_, id) : std::nullopt;
    if (!index) return;
    // The popup is selected by the store index first, then the strip by id, and then the buttons
    // are updated from the popup's new selection.
    quickLaunchPopup->selectItem(*index);
    quickLaunchIconStrip->setSelected(id);
    updateQuickLaunchActionState();
}

void MainWindowController::openQuickEntryFromStrip(const Uuid& id) {
    const auto index = quickLaunchStore_ ? indexOfEntry(*quickLaunchStore_, id) : std::nullopt;
    // A double click on an unknown id or a non-editable kind is ignored entirely; the entry is not
    // even selected.
    if (!index || !isEditableKind(quickLaunchStore_->entries()[*index].kind)) return;
    selectQuickEntryFromStrip(id);
    editQuickEntry();
}

void MainWindowController::moveQuickEntry(const Uuid& id, int destination) {
    if (!quickLaunchStore_) return;
    if (auto moved = quickLaunchStore_->move(id, destination); !moved) {
        reportFailure(*this, moved.error());
        return;
    }
    refreshQuickLaunchEntries();
    // Selecting again by id looks up the entry's index after the move, so the popup and strip
    // follow it to its new position.
    selectQuickEntryFromStrip(id);
    statusLabel->setStringValue(L("快捷启动顺序已保存。"));
}

void MainWindowController::importQuickFiles(const std::vector<std::string>& fileURLs) {
    if (!quickLaunchStore_) return;
    // Items are added one at a time in drop order. A name ending in ".app" in any case becomes an
    // application entry, and everything else becomes a file entry.
    for (const auto& item : fileURLs) {
        const std::filesystem::path path = pathOfDroppedItem(item);
        const std::string name = displayNameOfPath(path);
        auto added = Text::lowercasedAscii(path.extension().string()) == ".app"
                         ? quickLaunchStore_->addApplication(path, name)
                         : quickLaunchStore_->addFile(path.string(), name);
        if (!added) {
            // What was added before the failure stays stored and shown.
            reportFailure(*this, added.error());
            return;
        }
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(L("已添加本地文件或文件夹。"));
}

void MainWindowController::renameQuickEntry() {
    const auto id = selectedQuickLaunchID();
    const auto index = id && quickLaunchStore_ ? indexOfEntry(*quickLaunchStore_, *id) : std::nullopt;
    if (!index) return;
    const QuickLaunchEntry entry = quickLaunchStore_->entries()[*index];
    // A nullopt result means the prompt was cancelled. Whatever name comes back is passed to the
    // store unchanged.
    auto name = promptForName(L("重命名快捷启动"), entry.name, quickLaunchIcon(entry));
    if (!name) return;
    if (auto renamed = quickLaunchStore_->rename(entry.id, *name); !renamed) {
        reportFailure(*this, renamed.error());
        return;
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(L("已重命名快捷启动项。"));
}

void MainWindowController::deleteQuickEntry() {
    const auto id = selectedQuickLaunchID();
    if (!id || !quickLaunchStore_) return;
    auto alert = Alert::make();
    alert->messageText = L("删除快捷启动项？");
    alert->informativeText = L("这不会删除原始内容，只会移除快捷方式。");
    alert->addButton(L("删除"));
    alert->addButton(L("取消"), AlertButtonRole::cancel);
    // Only the first button, the delete button, goes on. Any other response leaves the entry in
    // place.
    if (alert->runModal() != ModalResponses::alertFirstButton) return;
    if (auto deleted = quickLaunchStore_->deleteEntry(*id); !deleted) {
        reportFailure(*this, deleted.error());
        return;
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(L("已删除快捷启动项。"));
}

// Every failure path in the quick-launch code ends here. The message is shown modally, then left
// in the status label, and then refreshPermission runs.
void MainWindowController::reportStoreError(const Error& error) {
    auto alert = Alert::make();
    alert->messageText = error.message;
    alert->addButton(L("好"));
    alert->runModal();
    statusLabel->setStringValue(error.message);
    refreshPermission();
}

}  // namespace tallowmere
