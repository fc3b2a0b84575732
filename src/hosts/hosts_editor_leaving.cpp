// What becomes of the editor's unsaved text when the person leaves it: for
// another row, out of the program by a quit, or with the program ended by a
// signal nobody can answer.
#include <utility>

#include "hosts/hosts_editor_controller.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"

namespace tallowmere {

namespace {

// The sheet adds its buttons as save and apply, cancel, then discard, so the first and third
// responses mean those two; any other response is handled as cancel.
constexpr platform::ModalResponse saveAndApplyAnswer = platform::ModalResponses::alertFirstButton;
constexpr platform::ModalResponse discardAnswer = platform::ModalResponses::alertThirdButton;

}  // namespace

// Only the system row's edits count here. A profile's edits never hold up a quit or a row change,
// because leaving a profile stores them.
bool HostsEditorController::hasUnsavedSystemEdits() const {
    return selectedNode && std::holds_alternative<HostsSidebarNode::System>(selectedNode->kind) && hasUnsavedEdits();
}

bool HostsEditorController::mayQuitNow() {
    // Asked already, or the chosen apply still runs: its end decides.
    if (pendingLeave_) return false;
    if (!hasUnsavedSystemEdits()) return true;
    // With no modal responder, nobody can answer the sheet. The quit goes on, and
    // keepUnsavedEditsAtQuit keeps the edits as a draft.
    if (!platform::Application::shared().modalResponder()) return true;
    // The window is shown first so the sheet has a window to sit on. Returning false holds the
    // quit until continueLeaving terminates.
    show();
    askAboutUnsavedSystemEdits(std::nullopt);
    return false;
}

void HostsEditorController::keepUnsavedEditsAtQuit() {
    if (!selectedNode || !hasUnsavedEdits()) return;
    // The store's result is ignored, since the program is ending.
    if (const auto* profile = std::get_if<HostsSidebarNode::Profile>(&selectedNode->kind)) {
        (void)storeProfile(profile->categoryID, profile->profileID, textView->string());
    } else if (hasUnsavedSystemEdits()) {
        const auto draft = systemDraft();
        // The flag is set only when the write succeeded, so forgetSystemDraft later removes only a
        // draft that may exist.
        if (draft && draft->write(textView->string())) systemDraftKept_ = true;
    }
}

void HostsEditorController::askAboutUnsavedSystemEdits(std::optional<std::string> rowKey) {
    const bool quitting = !rowKey;
    // This is set before the sheet opens, so shouldSelectItem, renaming and mayQuitNow hold off
    // while the question is open.
    pendingLeave_ = PendingLeave{PendingLeave::Phase::asking, std::move(rowKey)};
    auto alert = platform::Alert::make();
    alert->alertStyle = platform::AlertStyle::warning;
    alert->messageText = "当前系统 Hosts 有未保存的更改";
    alert->informativeText = quitting ? "退出前要保存并应用到系统吗？不保存，这些更改将会丢失。"
                                      : "切换前要保存并应用到系统吗？不保存，这些更改将会丢失。";
    alert->addButton("保存并应用");
    alert->addButton("取消", platform::AlertButtonRole::cancel);
    alert->addButton("不保存");
    // The callback holds only a weak pointer and does nothing once the controller is gone.
    const std::weak_ptr<HostsEditorController> weak = weak_from_this();
    alert->beginSheetModal(windowController ? windowController->window() : nullptr,
                           [weak](platform::ModalResponse response) {
                               if (auto self = weak.lock()) self->answerAboutUnsavedSystemEdits(response);
                           });
}

void HostsEditorController::answerAboutUnsavedSystemEdits(platform::ModalResponse response) {
    if (!pendingLeave_) return;
    if (response == saveAndApplyAnswer) {
        // pendingLeave_ stays set in the applying phase, so row changes and quits keep waiting
        // while the chosen apply runs.
        pendingLeave_->phase = PendingLeave::Phase::applying;
        saveCurrent();
        // Refused before its script started (a bad line, no backup): the
        // alert says why, and the person stays with the text.
        if (!isSaving) pendingLeave_.reset();
        return;
    }
    // The pending leave is cleared before going on, so the selection or terminate below is not
    // refused by the pendingLeave_ checks.
    const auto rowKey = std::exchange(pendingLeave_, std::nullopt)->rowKey;
    if (response == discardAnswer) {
        // The draft is dropped and the file reloaded before leaving, so no unsaved edits remain
        // and select does not ask again.
        forgetSystemDraft();
        loadSystemHosts();
        continueLeaving(rowKey);
        return;
    }
    // Cancel: the row, the text and the keys stay where they were.
    if (auto window = windowController ? windowController->window() : nullptr) window->makeFirstResponder(textView);
}

void HostsEditorController::continueLeaving(const std::optional<std::string>& rowKey) {
    if (!rowKey) {
        // No row key means a quit; mayQuitNow now passes because the edits are settled.
        platform::Application::shared().terminate();
        return;
    }
    const auto row = rowForNode(*rowKey);
    // If the row is no longer in the sidebar, the person stays where they are.
    if (!row) return;
    // Selecting the row fires onSelectionDidChange, which reaches select with the edits settled.
    outlineView->selectRow(*row);
    outlineView->scrollRowToVisible(*row);
}

std::optional<SystemHostsDraft> HostsEditorController::systemDraft() const {
    auto url = libraryFileURL();
    if (!url) return std::nullopt;
    return SystemHostsDraft(url->parent_path());
}

void HostsEditorController::offerSystemDraft() {
    const auto draft = systemDraft();
    auto kept = draft ? draft->read() : std::nullopt;
    if (!kept) return;
    systemDraftKept_ = true;
    // A draft equal to the file's text holds nothing unsaved, so it is deleted instead of shown as
    // edits.
    if (*kept == loadedContent) {
        forgetSystemDraft();
        return;
    }
    // loadedContent still holds the file's text, so the draft counts as unsaved against it and the
    // save button applies it.
    textView->setString(*kept);
    textView->markTextChanged();
    showUnsavedEdits();
}

void HostsEditorController::forgetSystemDraft() {
    // This skips disk work when no draft was offered or written in this process.
    if (!systemDraftKept_) return;
    systemDraftKept_ = false;
    if (const auto draft = systemDraft()) draft->remove();
}

}  // namespace tallowmere
