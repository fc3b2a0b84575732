/*
 * Drives the hosts editor: a library of named hosts profiles in categories, stored as a file under
 * Application Support, and the path by which a profile's text reaches the system hosts file. An
 * apply validates the text, backs up the current system file, stages the new text and runs the
 * apply script through osascript; completeApply then reads the system file back and counts the
 * apply as done only if it matches. isSaving allows one apply at a time, and library edits go
 * through changeLibrary, which undoes a change the store refuses. The quick-selection menu, the
 * editor's apply and the backup restore all end in applyToSystem.
 */
#include "hosts/hosts_editor_controller.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

#include "hosts/hosts_apply_script.h"
#include "hosts/hosts_backups.h"
#include "hosts/hosts_staged_file.h"
#include "hosts/hosts_text_validator.h"
#include "platform/base/text.h"
#include "platform/runtime/app_context.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/privileged_shell_scripts.h"
#include "platform/system/process_runner.h"
#include "platform/system/stored_file.h"
#include "platform/system/system_files.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"

namespace tallowmere {

namespace fs = std::filesystem;
using platform::Color;
using platform::Error;
using platform::ErrorCode;
using platform::Result;
using platform::SystemColor;

namespace {

// The subfolder under Application Support that holds the library file and the backups folder.
constexpr std::string_view folderName = "Tallowmere";

// A file read as UTF-8 text; other bytes are an error, not mojibake.
Result<std::string> readUtf8Text(const fs::path& file) {
    auto text = platform::Files::readText(file);
    if (!text) return text.error();
    // The bytes are checked after reading, so a file in another encoding fails with parseFailed
    // and its name rather than being shown garbled.
    if (!platform::Text::isValidUtf8(*text)) {
        return Error{ErrorCode::parseFailed, "The file \u201C" + file.filename().string() + "\u201D isn\u2019t UTF-8 text.",
                     0};
    }
    return text;
}

// Compares byte by byte, folding only single-byte letters; the cast to unsigned char keeps bytes
// above 127 valid input for tolower.
bool containsIgnoringCase(std::string_view text, std::string_view part) {
    auto found = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char left, char right) {
        return std::tolower(static_cast<unsigned char>(left)) == std::tolower(static_cast<unsigned char>(right));
    });
    return found != text.end();
}

}  // namespace

HostsEditorController& HostsEditorController::shared() {
    // One controller per application context, made on first use.
    return platform::AppContext::current().shared<HostsEditorController>();
}

HostsEditorController::HostsEditorController()
    : outlineView(platform::OutlineView::make()),
      textView(platform::TextView::make()),
      titleLabel(platform::Label::make()),
      subtitleLabel(platform::Label::make()),
      statusLabel(platform::Label::make()),
      saveButton(platform::Button::make("保存并应用")),
      applyButton(platform::Button::make("应用到系统")) {
    // Only the path: the file is seeded when first read (systemHostsFile),
    // not when the status menu builds this controller.
    hostsURL = platform::Paths::systemFile("/private/etc/hosts");
    // The simulated Mac's privileged helper runs this script and no other.
    platform::PrivilegedShellScripts::shared().accept(std::string(HostsApplyScript::scriptTemplate),
                                                      std::string(HostsApplyScript::stagedFileSlot));
}

HostsEditorController::~HostsEditorController() = default;


// Loads the library first, then gives each category a submenu of its profiles, with the active
// profile checked; items hold a weak reference, so a menu outliving the controller does nothing.
std::shared_ptr<platform::Menu> HostsEditorController::makeQuickSelectionMenu() {
    loadLibraryIfNeeded();
    auto menu = platform::Menu::make("Hosts 快速选择");
    const std::weak_ptr<HostsEditorController> weakSelf = weak_from_this();
    bool anyProfile = false;
    for (const auto& category : library.categories) {
        auto categoryItem = menu->addItem(category.name);
        auto profiles = platform::Menu::make(category.name);
        categoryItem->setSubmenu(profiles);
        // An empty category still appears, with a disabled placeholder row.
        if (category.profiles.empty()) profiles->addItem("暂无 Hosts")->setEnabled(false);
        for (const auto& profile : category.profiles) {
            anyProfile = true;
            auto item = profiles->addItem(profile.name, [weakSelf](platform::MenuItem& sender) {
                if (auto self = weakSelf.lock()) self->applyProfileFromQuickMenu(sender);
            });
            // The profile's UUID as a string is how the chosen item is matched back to its
            // profile.
            item->setRepresentedObject(profile.id.uuidString());
            // A second apply would be refused while one waits for its prompt.
            item->setEnabled(!isSaving);
            item->setState(library.activeProfileID == profile.id ? platform::MenuItemState::on
                                                                 : platform::MenuItemState::off);
        }
    }
    // With no profile in any category, a disabled hint is added at the bottom.
    if (!anyProfile) {
        menu->addSeparator();
        menu->addItem("请先在 Hosts 编辑中新建方案")->setEnabled(false);
    }
    return menu;
}

// Looks the profile up again in the current library, so one removed since the menu was built is
// not applied; it applies the stored content, not any unsaved text in the editor.
void HostsEditorController::applyProfileFromQuickMenu(const platform::MenuItem& item) {
    const auto* text = item.representedObjectAs<std::string>();
    const auto id = text ? platform::Uuid::fromString(*text) : std::nullopt;
    if (!id) return;
    for (const auto& category : library.categories) {
        for (const auto& profile : category.profiles) {
            if (profile.id == *id) {
                applyToSystem(profile.content, profile.id, profile.name + " 已应用到系统");
                return;
            }
        }
    }
}

// --- Library ------------------------------------------------------------------------

Result<fs::path> HostsEditorController::libraryFileURL() const {
    // Only applicationSupport itself is created here; the subfolder is made by persistLibrary
    // before writing.
    const fs::path support = platform::Paths::applicationSupport();
    if (auto made = platform::Files::createDirectories(support); !made) return made.error();
    return support / folderName / "hosts-library.json";
}

// Runs once per controller; the flag is set before reading, so a failed read is not tried again. A
// decoded file is used as is; an unreadable or undecodable file is kept aside; a missing file, or
// no library path at all, just gives the default library.
void HostsEditorController::loadLibraryIfNeeded() {
    if (didLoadLibrary) return;
    didLoadLibrary = true;
    if (auto url = libraryFileURL()) {
        const platform::StoredFile file(*url, HostsLibrary::fileSizeLimit);
        auto bytes = file.read();
        if (bytes) {
            const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            if (auto decoded = HostsLibrary::decode(text)) {
                library = std::move(*decoded);
                return;
            }
        }
        // A file that is simply not there is a first start, not damage, so nothing is kept aside.
        if (bytes || bytes.error().code != ErrorCode::notFound) keepUnreadableLibraryAside(file);
    }
    library = HostsLibrary::makeDefault();
    // Written on the next turn of the main queue: the status menu loads the
    // library at launch, and a first start need not wait for the disk before
    // it is ready. The write stores whatever the library holds by then.
    std::weak_ptr<HostsEditorController> weak = weak_from_this();
    platform::AppContext::current().mainQueue().async([weak] {
        // If keeping aside failed, writes are blocked and persistLibrary refuses this write.
        if (auto self = weak.lock()) (void)self->persistLibrary(platform::Durability::unflushed);
    });
}

// Seeds the system file on the first call only; later calls return the path as it stands.
const fs::path& HostsEditorController::systemHostsFile() {
    // Once, as the system's file is there from the start: a file removed
    // later is missing, not seeded again. A failed seed shows as the read's
    // own failure.
    if (!systemHostsSeeded_) (void)platform::SystemFiles::hosts();
    systemHostsSeeded_ = true;
    return hostsURL;
}

// The damaged file is kept aside under a name stamped with the current time; if that fails, writes
// are blocked for the rest of the run so the original is never written over. Either way the notice
// is kept and shown in the status line.
void HostsEditorController::keepUnreadableLibraryAside(const platform::StoredFile& file) {
    const auto aside = file.keepAside(platform::AppContext::current().clock().now()).keptAs;
    if (aside) {
        libraryNotice_ = {"Hosts 方案库无法读取，已另存为 " + aside->filename().string() + "，现使用新的方案库",
                          Color::system(SystemColor::orange)};
    } else {
        libraryWritesBlocked_ = true;
        libraryNotice_ = {"Hosts 方案库无法读取，也无法另存；为保留原文件，本次运行不会写入方案库",
                          Color::system(SystemColor::red)};
    }
    setStatus(libraryNotice_->first, libraryNotice_->second);
}

// Checks the block first, then creates the library's folder, encodes the library, and writes it
// through a StoredFile bounded by fileSizeLimit.
Result<void> HostsEditorController::persistLibrary(platform::Durability durability) {
    if (libraryWritesBlocked_) {
        return Error{ErrorCode::ioFailed,
                     "The unreadable hosts library couldn\u2019t be kept aside, so it isn\u2019t written over.", 0};
    }
    auto url = libraryFileURL();
    if (!url) return url.error();
    if (auto made = platform::Files::createDirectories(url->parent_path()); !made) return made.error();
    auto bytes = library.encode();
    if (!bytes) return bytes.error();
    return platform::StoredFile(*url, HostsLibrary::fileSizeLimit)
        .write(*bytes, platform::Files::defaultFileMode, durability);
}

// Reports only success or failure; a profile that no longer exists counts as success.
bool HostsEditorController::updateProfile(const platform::Uuid& categoryID, const platform::Uuid& profileID,
                                          std::string content) {
    return storeProfile(categoryID, profileID, std::move(content)).ok();
}

Result<void> HostsEditorController::storeProfile(const platform::Uuid& categoryID, const platform::Uuid& profileID,
                                                 std::string content) {
    // A missing category or profile changes nothing and writes nothing.
    if (!library.profile(categoryID, profileID)) return {};
    return changeLibrary([&] {
        // Looked up again inside the change, as changeLibrary runs it after taking its snapshot.
        auto* profile = library.profile(categoryID, profileID);
        profile->content = std::move(content);
        profile->updatedAt = platform::AppContext::current().clock().now();
    });
}

// Snapshots the library, applies the change and writes. A refusal puts the snapshot back, so
// memory matches the file; any other write failure keeps the change in memory and returns the
// error.
Result<void> HostsEditorController::changeLibrary(const std::function<void()>& change) {
    HostsLibrary before = library;
    change();
    auto written = persistLibrary();
    if (!written && isRefusal(written.error())) library = std::move(before);
    return written;
}

bool HostsEditorController::isRefusal(const platform::Error& error) const {
    // An error whose systemCode is EFBIG, or any failure while writes are blocked, counts as a
    // refusal.
    return error.systemCode == EFBIG || libraryWritesBlocked_;
}

// --- Validation and apply -------------------------------------------------------------

std::optional<std::string> HostsEditorController::validate(std::string_view text) const {
    return validateHostsText(text);
}

// Acts only when a profile is selected in the sidebar; the editor's text is validated, stored in
// the library (the result is not checked) and marked saved before it is applied.
void HostsEditorController::applyCurrentProfile() {
    const auto* profile = selectedNode ? std::get_if<HostsSidebarNode::Profile>(&selectedNode->kind) : nullptr;
    if (!profile) return;
    const std::string text = textView->string();
    if (auto message = validate(text)) {
        presentAlert("Hosts 格式有误", *message);
        return;
    }
    const HostsSidebarNode::Profile ids = *profile;
    (void)updateProfile(ids.categoryID, ids.profileID, text);
    noteSaved(text);
    applyToSystem(text, ids.profileID, "此 Hosts 方案已应用到系统");
}

void HostsEditorController::applyToSystem(std::string text, std::optional<platform::Uuid> activeProfileID,
                                          std::string successMessage) {
    // The quick menu stays usable while the window waits; a second script
    // racing the first could leave either text in place.
    if (isSaving) {
        presentAlert("正在应用 Hosts", "请等待当前的应用完成后再试。");
        return;
    }
    // The file always ends with a newline, and it is this text that completeApply compares with
    // the read-back file.
    if (!text.ends_with('\n')) text += '\n';
    if (auto message = validate(text)) {
        presentAlert("Hosts 格式有误", *message);
        return;
    }
    // No backup, no apply: the current system file is copied before anything is staged.
    if (auto backedUp = forceBackupCurrentSystemHosts(); !backedUp) {
        presentAlert("无法保存 Hosts", backedUp.error().message);
        return;
    }
    auto staged = StagedHostsFile::create(text);
    if (!staged) {
        presentAlert("无法保存 Hosts", staged.error().message);
        return;
    }
    applyAuthorized(std::make_shared<StagedHostsFile>(std::move(*staged)), std::move(text), activeProfileID,
                    std::move(successMessage));
}

// Disables saving and applying until the script ends; the staged file is shared with the
// completion handler and removed once the process ends, or at once if it cannot start.
void HostsEditorController::applyAuthorized(std::shared_ptr<StagedHostsFile> staged, std::string text,
                                            std::optional<platform::Uuid> activeProfileID,
                                            std::string successMessage) {
    isSaving = true;
    setControlsEnabled(false);
    setStatus("等待管理员授权…", Color::system(SystemColor::blue));

    const std::string source = HostsApplyScript::appleScriptSource(HostsApplyScript::shellScript(staged->path()));
    std::weak_ptr<HostsEditorController> weak = weak_from_this();
    auto started = platform::ProcessRunner::start(
        {.executable = "/usr/bin/osascript", .arguments = {"-e", source}},
        [weak, staged, text, activeProfileID, successMessage](const platform::ProcessResult& result) {
            // The staged file is removed even if the controller is gone by then.
            staged->remove();
            if (auto self = weak.lock()) self->completeApply(result, text, activeProfileID, successMessage);
        });
    if (!started) {
        isSaving = false;
        setControlsEnabled(true);
        staged->remove();
        presentAlert("无法请求管理员授权", started.error().message);
        return;
    }
    // Held until completeApply clears it.
    applyProcess_ = *started;
}

// Takes any pending leave that waited on this apply, decides success from the exit status and the
// read-back file, then updates the status, the active profile and the sidebar.
void HostsEditorController::completeApply(const platform::ProcessResult& result, const std::string& text,
                                          std::optional<platform::Uuid> activeProfileID,
                                          const std::string& successMessage) {
    applyProcess_.reset();
    // Where the person was going once the apply they chose succeeded; a
    // failure keeps them. Another apply (the quick menu's) leaves a question
    // still asked as it is.
    std::optional<PendingLeave> leaving;
    if (pendingLeave_ && pendingLeave_->phase == PendingLeave::Phase::applying) {
        leaving = std::exchange(pendingLeave_, std::nullopt);
    }
    // Canonically equivalent text is the same hosts file to the resolver.
    auto readBack = readUtf8Text(systemHostsFile());
    // Both sides are compared in NFC, so a composed "é" written out and read back decomposed still
    // counts as a match; a failed read counts as a failure.
    const bool succeeded = result.succeeded() && readBack && platform::Text::nfc(*readBack) == platform::Text::nfc(text);

    isSaving = false;
    // Applying is re-enabled either way; saving depends on whether edits are still unsaved.
    applyButton->setEnabled(true);

    if (!succeeded) {
        setStatus("未保存", Color::system(SystemColor::secondaryLabel));
        saveButton->setEnabled(hasUnsavedEdits());
        // The person dismissed the password prompt: nothing to explain.
        if (containsIgnoringCase(result.standardError, "User canceled") ||
            containsIgnoringCase(result.standardError, "-128")) {
            return;
        }
        std::string message = platform::Text::trimmingWhitespaceAndNewlines(result.standardError);
        // An empty error output still gets an explanation.
        if (message.empty()) message = "未能确认系统 Hosts 内容与本次保存一致，请检查后重试。";
        presentAlert("无法应用 Hosts", message);
        return;
    }

    // The system file is already written here; if the new active profile cannot be stored, the old
    // one is restored in memory and the person is told.
    const auto previousActive = library.activeProfileID;
    library.activeProfileID = activeProfileID;
    if (auto persisted = persistLibrary(); !persisted) {
        library.activeProfileID = previousActive;
        setStatus("Hosts 已写入，但配置状态保存失败", Color::system(SystemColor::orange));
        presentAlert("无法保存 Hosts 配置状态", persisted.error().message);
        return;
    }
    // The script marks in its output a cache refresh that did not finish; the write still counts,
    // shown in orange.
    if (result.standardOutput.find(HostsApplyScript::cacheRefreshFailedMarker) != std::string::npos) {
        setStatus("Hosts 已写入，网络缓存刷新未完成", Color::system(SystemColor::orange));
    } else {
        setStatus(successMessage, Color::system(SystemColor::green));
    }
    // The system file's editor saved its own text: the reselect below shows
    // the file. Any other edits in view stay unsaved.
    const bool systemShown = selectedNode && std::holds_alternative<HostsSidebarNode::System>(selectedNode->kind);
    const std::string_view applied = text;
    // The applied text may carry a newline that applyToSystem added, so the editor's text matches
    // with or without it.
    if (systemShown && (textView->stringEquals(applied) ||
                        (applied.ends_with('\n') && textView->stringEquals(applied.substr(0, applied.size() - 1))))) {
        textView->markTextUnchanged();
        forgetSystemDraft();
    }
    saveButton->setEnabled(false);
    if (windowController && windowController->window()) {
        // Selects the row the pending leave was going to, else the current row, else the system
        // row.
        rebuildSidebar(leaving && leaving->rowKey ? *leaving->rowKey : selectedNode ? selectedNode->key : "system");
    }
    // A pending leave with no row key was a quit, carried out once the apply succeeded.
    if (leaving && !leaving->rowKey) platform::Application::shared().terminate();
}

// Shows a sheet on the editor window when there is one, else a modal alert; an empty message gets
// a generic line.
void HostsEditorController::presentAlert(const std::string& title, const std::string& message) {
    auto alert = platform::Alert::make();
    alert->alertStyle = platform::AlertStyle::warning;
    alert->messageText = title;
    alert->informativeText = message.empty() ? "请稍后再试。" : message;
    alert->addButton("好");
    if (auto window = windowController ? windowController->window() : nullptr) {
        alert->beginSheetModal(window, nullptr);
    } else {
        (void)alert->runModal();
    }
}

void HostsEditorController::setStatus(std::string text, Color color) {
    statusLabel->setStringValue(std::move(text));
    statusLabel->setTextColor(color);
}

void HostsEditorController::setControlsEnabled(bool enabled) {
    saveButton->setEnabled(enabled);
    applyButton->setEnabled(enabled);
}

// --- Backups ------------------------------------------------------------------------

Result<fs::path> HostsEditorController::backupFolderURL() const {
    // Creates applicationSupport only; the backups folder itself is made by the callers.
    const fs::path support = platform::Paths::applicationSupport();
    if (auto made = platform::Files::createDirectories(support); !made) return made.error();
    return support / folderName / "HostsBackups";
}

// Reads the system file without the UTF-8 check and writes the copy atomically under a name built
// from the current time.
Result<void> HostsEditorController::forceBackupCurrentSystemHosts() {
    // Byte for byte: a system file someone else left in another encoding is
    // kept as it was, and does not block the restore that would mend it.
    auto text = platform::Files::readText(systemHostsFile());
    if (!text) return text.error();
    auto folder = backupFolderURL();
    if (!folder) return folder.error();
    if (auto made = platform::Files::createDirectories(*folder); !made) return made.error();
    const auto name = HostsBackups::fileName(platform::AppContext::current().clock().now());
    return platform::Files::writeAtomically(*folder / name, *text);
}

// Clears what interrupted atomic writes left in the folder before listing, so those leftovers are
// not offered as backups.
Result<std::vector<fs::path>> HostsEditorController::backupFiles() {
    auto folder = backupFolderURL();
    if (!folder) return folder.error();
    if (auto made = platform::Files::createDirectories(*folder); !made) return made.error();
    platform::AtomicFileWriter::removeLeftoversInFolder(*folder);
    return HostsBackups::list(*folder);
}

// Offers the backups in a pop-up, the first one selected; the chosen one is applied like any
// profile, with a fresh backup taken first.
void HostsEditorController::showRestoreBackups() {
    auto backups = backupFiles();
    if (!backups) {
        presentAlert("无法还原备份", backups.error().message);
        return;
    }
    if (backups->empty()) {
        presentAlert("暂无 Hosts 备份", "每次应用方案前都会自动生成备份。");
        return;
    }
    auto alert = platform::Alert::make();
    alert->messageText = "还原 Hosts 备份";
    alert->informativeText = "还原前仍会强制备份当前系统 Hosts。";
    alert->addButton("还原");
    alert->addButton("取消", platform::AlertButtonRole::cancel);
    auto chooser = platform::PopUpButton::make(false);
    chooser->setFrame({0, 0, 340, 28});
    for (const auto& backup : *backups) chooser->addItem(HostsBackups::listTitle(backup));
    chooser->selectItem(std::optional<std::size_t>(0));
    alert->accessoryView = chooser;
    if (alert->runModal() != platform::ModalResponses::alertFirstButton) return;

    // No selection means the first backup; the index is capped at the last backup.
    const std::size_t index = std::min(chooser->indexOfSelectedItem().value_or(0), backups->size() - 1);
    // A backup that is not UTF-8 text cannot be restored, though backing up accepts any bytes.
    auto text = readUtf8Text((*backups)[index]);
    if (!text) {
        presentAlert("无法还原备份", text.error().message);
        return;
    }
    // No profile is marked active after a restore.
    applyToSystem(std::move(*text), std::nullopt, "Hosts 备份已还原");
}

}  // namespace tallowmere
