/*
 * Routes each Finder request URL through parsing, an optional asynchronous fetch of the Finder
 * selection or folder, path checks and a dispatch by action. Selection and folder lookups call
 * handle again with a rebuilt URL, so the checks run on the completed request. Copy, Terminal and
 * new-file actions are done here; hide, unhide and unhide-all are confirmed first, and the rest go
 * to FinderFileOperations. Errors go through showError, which during a batch hand-off holds them
 * in heldErrors_ to show once at its end.
 */
#include "finder/finder_extension_bridge.h"

#include <algorithm>

#include "finder/finder_alerts.h"
#include "finder/finder_destination_resolver.h"
#include "finder/finder_file_operations.h"
#include "finder/finder_selection_reader.h"
#include "platform/base/url.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"

namespace tallowmere {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Upper bound on the numbered names createNewFile tries: 0 gives the plain name, and 1 to 9999 add
// a suffix.
constexpr int newFileNameLimit = 10000;

}  // namespace

FinderExtensionBridge& FinderExtensionBridge::shared() {
    return AppContext::current().shared<FinderExtensionBridge>();
}

void FinderExtensionBridge::handle(const Url& url) {
    auto request = FinderRequest::read(url);
    if (!request) return;
    // Set before any check below can fail, so a known action counts even if it is later rejected.
    hasHandledRequest_ = true;

    // A missing selection is fetched first. withSelection also sets directory from the selection's
    // parent, so the rebuilt request normally skips the folder lookup below.
    if (FinderRequest::actsOnSelection(request->action) && request->paths.empty()) {
        FinderSelectionReader::shared().read([url, action = request->action](std::vector<fs::path> selection) {
            FinderExtensionBridge::shared().selectionArrived(url, action, selection);
        });
        return;
    }
    if (request->directory.empty()) {
        // If Finder gives no folder, the request is dropped without a message; a rebuilt URL that
        // fails to read back is dropped too.
        FinderDestinationResolver::shared().resolve([url](std::optional<fs::path> folder) {
            if (!folder) return;
            if (auto again = FinderRequest::withDirectory(url, *folder)) FinderExtensionBridge::shared().handle(*again);
        });
        return;
    }

    // checkedPaths refuses relative paths and paths holding NUL, resolves dot segments and removes
    // duplicate items.
    const auto paths = request->checkedPaths();
    if (!paths) return showError("文件操作路径无效，未执行操作。");
    for (const auto& item : paths->items) {
        // A single missing item cancels the whole request rather than acting on the rest.
        if (!Files::fileExists(item)) return showError("所选项目已不存在，未执行操作。");
    }
    bool isDirectory = false;
    if (!Files::fileExists(paths->directory, &isDirectory) || !isDirectory) {
        return showError("目标文件夹已不存在，请重新打开 Finder 文件夹后再试。");
    }

    const auto& action = request->action;
    if (action == "copy") return copyPaths(*paths);
    if (action == "terminal") return openInTerminal(paths->directory);
    if (action == "create") {
        // An unknown or missing type is ignored without an alert.
        if (request->type && FinderRequest::isNewFileType(*request->type)) createNewFile(paths->directory, *request->type);
        return;
    }
    // Cancelling the confirmation ends the request here, so nothing reaches FinderFileOperations.
    if (FinderRequest::needsConfirmation(action) && !confirmMetadataChange(action, paths->directory, paths->items)) return;
    FinderFileOperations::shared().handle(action, paths->directory, paths->items);
}

void FinderExtensionBridge::handle(const std::vector<Url>& urls) {
    // A confirmation runs the queue, which may bring the next hand-off in:
    // its failures join the outer one's.
    if (heldErrors_) {
        for (const auto& url : urls) handle(url);
        return;
    }
    // Only the outermost call opens and later drains heldErrors_. Errors raised by asynchronous
    // callbacks after it closes are shown one by one.
    heldErrors_.emplace();
    for (const auto& url : urls) handle(url);
    // The errors are moved out and the collection is reset before anything is shown. Otherwise
    // showError would push into the still-open collection instead of displaying.
    const std::vector<std::string> errors = std::move(*heldErrors_);
    heldErrors_.reset();
    // One error is shown as it is, two or more go into the counting summary, and none shows
    // nothing.
    if (errors.size() == 1) showError(errors.front());
    if (errors.size() > 1) showError(FinderAlerts::failureSummary(errors));
}

void FinderExtensionBridge::selectionArrived(const Url& request, const std::string& action,
                                             const std::vector<fs::path>& selection) {
    // An empty selection ends the request without a message.
    if (selection.empty()) return;
    if (action == "dissolve") {
        // Dissolve is checked here because the selection arrives only now. One non-folder rejects
        // the whole selection.
        const bool allFolders = std::all_of(selection.begin(), selection.end(), [](const fs::path& item) {
            return Files::kindOf(item) == Files::FileKind::directory;
        });
        if (!allFolders) return showError("解散文件夹仅适用于文件夹，请重新选择。");
    }
    if (auto again = FinderRequest::withSelection(request, selection)) handle(*again);
}

void FinderExtensionBridge::copyPaths(const FinderRequest::Paths& paths) {
    std::string text;
    // With no items, the folder's own path is copied; otherwise the items go one per line.
    if (paths.items.empty()) {
        text = paths.directory.string();
    } else {
        for (std::size_t i = 0; i < paths.items.size(); ++i) {
            if (i) text += '\n';
            text += paths.items[i].string();
        }
    }
    auto& pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(text);
}

void FinderExtensionBridge::openInTerminal(const fs::path& directory) {
    auto& workspace = Workspace::shared();
    const auto terminal = workspace.urlForApplication("com.apple.Terminal");
    if (!terminal) return showError("未找到系统终端。");
    // The folder is opened as a directory file URL in Terminal. A failure is reported from the
    // completion through shared(), since the callback captures no this.
    workspace.openURLs({Url::fileUrl(directory.string(), true).string()}, *terminal, OpenConfiguration{},
                       [](Result<std::shared_ptr<RunningApplication>> opened) {
                           if (!opened) FinderExtensionBridge::shared().showError(opened.error().message);
                       });
}

void FinderExtensionBridge::createNewFile(const fs::path& directory, const std::string& type) {
    // Example: if the name for number 0 exists, number 1 adds " (1)" before the extension. Only
    // alreadyExists moves on to the next number; any other error stops at once.
    for (int number = 0; number < newFileNameLimit; ++number) {
        const auto file = directory / FinderRequest::newFileName(type, number);
        // Exclusive creation makes a taken name fail with alreadyExists instead of being checked
        // in a separate step.
        auto created = Files::createEmptyExclusively(file);
        if (created) {
            Workspace::shared().activateFileViewerSelecting({Url::fileUrl(file.string()).string()});
            return;
        }
        if (created.error().code != ErrorCode::alreadyExists) return showError(created.error().message);
    }
    showError("同名文件过多，请清理或改用其他文件夹。");
}

bool FinderExtensionBridge::confirmMetadataChange(std::string_view action, const fs::path& directory,
                                                  const std::vector<fs::path>& paths) {
    // Any action other than hide and unhide gets the third title; handle passes only the actions
    // that needsConfirmation accepts.
    const std::string title = action == "hide"     ? "隐藏所选文件"
                              : action == "unhide" ? "取消隐藏所选文件"
                                                   : "取消隐藏文件夹内全部项目";
    std::vector<std::string> targets;
    // unhide-all names the folder itself, since it acts on all its contents; the other actions
    // name each item.
    if (action == "unhide-all") {
        targets.push_back(directory.string());
    } else {
        for (const auto& path : paths) targets.push_back(path.string());
    }
    // No targets means no confirmation, and so no action.
    if (targets.empty()) return false;

    auto alert = Alert::make();
    alert->alertStyle = AlertStyle::warning;
    alert->messageText = title + "？";
    alert->informativeText = "此请求来自 Finder 链接。请核对目标后再继续：\n\n" + FinderAlerts::targetList(targets);
    alert->addButton(title);
    alert->addButton("取消", AlertButtonRole::cancel);
    Application::shared().activate(true);
    // Only the first button, titled with the action, confirms. Cancel or any other response
    // returns false.
    return alert->runModal() == ModalResponses::alertFirstButton;
}

void FinderExtensionBridge::showError(const std::string& message) {
    // During a hand-off the message is held for the summary instead of being shown.
    if (heldErrors_) return heldErrors_->push_back(message);
    FinderAlerts::showError(FinderAlerts::bridgeTitle, message);
}

}  // namespace tallowmere
