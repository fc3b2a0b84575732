/*
 * Runs the Finder actions that work on files. handle picks a method, which checks the request or
 * asks the person on the main thread. The file work is then queued as a job on the serial worker_.
 * Results return to the main queue through onMain or reportLater. Jobs share no state except what
 * their lambdas capture. Hash, transfer and dissolve jobs check SerialQueue::isStopRequested, so a
 * stopped queue ends them without a report.
 */
#include "finder/finder_file_operations.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "finder/finder_alerts.h"
#include "finder/finder_hidden_list_texts.h"
#include "finder/finder_transfer_plan.h"
#include "platform/base/text.h"
#include "platform/base/url.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/sharing_service.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/hidden_flag.h"
#include "platform/system/process_runner.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/file_panel.h"

namespace tallowmere {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Worker jobs use this to reach the main queue for any alert, pasteboard write or Finder call.
void onMain(std::function<void()> block) {
    AppContext::current().mainQueue().async(std::move(block));
}

// Unlike the bridge's showError, this never holds messages: each one becomes its own alert under
// operationsTitle.
void showError(const std::string& message) {
    FinderAlerts::showError(FinderAlerts::operationsTitle, message);
}

std::vector<std::string> pathTexts(const std::vector<fs::path>& paths) {
    std::vector<std::string> texts;
    for (const auto& path : paths) texts.push_back(path.string());
    return texts;
}

std::vector<std::string> fileURLs(const std::vector<fs::path>& paths) {
    std::vector<std::string> urls;
    for (const auto& path : paths) urls.push_back(Url::fileUrl(path.string()).string());
    return urls;
}

std::string joined(const std::vector<std::string>& lines, std::string_view separator = "\n") {
    std::string text;
    // The separator goes only between lines: {a, b} with "\n" gives "a\nb", and an empty list
    // gives "".
    for (std::size_t i = 0; i < lines.size(); ++i) text.append(i ? separator : "").append(lines[i]);
    return text;
}

// The hash command for an algorithm, as the Mac runs it.
ProcessRequest hashRequest(std::string_view algorithm, const fs::path& file) {
    // md5 -q prints the digest alone. shasum prints the digest and then the file name. Any
    // algorithm other than MD5 and SHA-1 gets 256.
    if (algorithm == "MD5") return {"/usr/bin/md5", {"-q", file.string()}};
    return {"/usr/bin/shasum", {"-a", algorithm == "SHA-1" ? "1" : "256", file.string()}};
}

// The digest a hash command printed: its first word, or nothing. The
// command's own messages go to standard error and never count. A command
// that cannot run at all leaves why in `cannotRun`.
std::optional<std::string> digestOf(const fs::path& file, std::string_view algorithm, std::string& cannotRun) {
    auto request = hashRequest(algorithm, file);
    // Keeping the outputs separate keeps the command's error messages out of standardOutput, which
    // is then parsed.
    request.output = ProcessOutput::separate;
    auto ran = ProcessRunner::run(request);
    // cannotRun keeps the latest launch failure across files. A command that ran but exited badly
    // leaves it unchanged.
    if (!ran) cannotRun = ran.error().message;
    // Output that is not valid UTF-8 counts as no digest.
    if (!ran || !ran->succeeded() || !Text::isValidUtf8(ran->standardOutput)) return std::nullopt;
    std::istringstream words(ran->standardOutput);
    std::string first;
    // Taking only the first word drops the file name that shasum prints after the digest.
    if (!(words >> first)) return std::nullopt;
    return first;
}

}  // namespace

FinderFileOperations& FinderFileOperations::shared() {
    return AppContext::current().shared<FinderFileOperations>();
}

// Stopping the worker here is what ends the job under way and drops the waiting ones when the
// program quits.
FinderFileOperations::~FinderFileOperations() { worker_.stop(); }

// Actions not named here fall through and do nothing.
void FinderFileOperations::handle(std::string_view action, const fs::path& directory, const Paths& paths) {
    if (action == "hide") return setHidden(true, paths);
    if (action == "unhide") return setHidden(false, paths);
    if (action == "unhide-all") return unhideAll(directory);
    if (action == "airdrop") return shareByAirDrop(paths);
    if (action == "copy-to") return chooseDestination("复制到", paths, false);
    if (action == "move-to") return chooseDestination("移动到", paths, true);
    if (action == "dissolve") return dissolveFolders(paths);
    if (action == "hash-md5") return calculateHashes(paths, "MD5");
    if (action == "hash-sha1") return calculateHashes(paths, "SHA-1");
    if (action == "hash-sha256") return calculateHashes(paths, "SHA-256");
}

// The message is moved into a main-queue block, so a worker job can report without touching the UI
// itself.
void FinderFileOperations::reportLater(std::string message) {
    onMain([message = std::move(message)] { showError(message); });
}

// --- Hidden flag ----------------------------------------------------------------

void FinderFileOperations::setHidden(bool hidden, const Paths& paths) {
    // An empty list queues no job and shows nothing.
    if (paths.empty()) return;
    // paths is captured by value, since the caller's vector may be gone by the time the job runs.
    worker_.async([hidden, paths] {
        std::set<fs::path> failedPaths;
        std::vector<std::string> reasons;  // each once, in the order met
        std::vector<std::string> notices;
        {
            // Each folder's list is read and written once for the whole
            // request, however many of its items the request names.
            HiddenFlag::Batch batch;
            for (const auto& item : paths) {
                // Each item gets its own chflags run. A launch failure or non-zero exit marks that
                // item failed without stopping the rest.
                auto ran = ProcessRunner::run(
                    {"/usr/bin/chflags", {hidden ? "hidden" : "nohidden", item.string()}, {}, ProcessOutput::discarded});
                if (!ran || !ran->succeeded()) failedPaths.insert(item);
            }
            // finish writes the folders' lists and returns per-item failures. These join the
            // chflags failures in one set, so each item is named once.
            for (const auto& failure : batch.finish()) {
                failedPaths.insert(failure.item);
                const std::string reason = FinderHiddenListTexts::reason(failure);
                // Reasons are kept once each by their text, so many items in one folder give a
                // single reason.
                if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
            }
            for (const auto& setAside : batch.setAside()) notices.push_back(FinderHiddenListTexts::notice(setAside));
        }
        std::vector<std::string> failed;
        // Walking paths rather than the set keeps the request's order and reports file names, not
        // full paths.
        for (const auto& item : paths) {
            if (failedPaths.contains(item)) failed.push_back(item.filename().string());
        }
        // The folder announced as changed is the first item's parent.
        const std::string changed = paths.front().parent_path().string();
        onMain([failed = std::move(failed), reasons = std::move(reasons), notices = std::move(notices), changed] {
            // Finder is told of the change before any alert, whether or not anything failed.
            Workspace::shared().noteFileSystemChanged(changed);
            // The failures with why, where that is known, then what the person should know of what was done.
            std::vector<std::string> parts;
            if (!failed.empty()) parts.push_back("以下项目处理失败：\n" + joined(failed));
            if (!reasons.empty()) parts.push_back(joined(reasons));
            parts.insert(parts.end(), notices.begin(), notices.end());
            // Parts are separated by a blank line. With no failures, reasons or notices, no alert
            // appears.
            if (!parts.empty()) showError(joined(parts, "\n\n"));
        });
    });
}

void FinderFileOperations::unhideAll(const fs::path& folder) {
    // The folder is listed on the worker. The entries come back to the main thread, which then
    // starts setHidden as a second job.
    worker_.async([this, folder] {
        auto entries = Files::contentsOfDirectory(folder);
        onMain([this, entries = std::move(entries)] {
            if (!entries) return showError(entries.error().message);
            // A listing error is shown; an empty folder does nothing and shows no alert.
            if (!entries->empty()) setHidden(false, *entries);
        });
    });
}

// --- AirDrop --------------------------------------------------------------------

void FinderFileOperations::shareByAirDrop(const Paths& paths) {
    auto service = SharingService::named(SharingService::sendViaAirDrop);
    // An empty list and an unavailable service give the same message.
    if (paths.empty() || !service) return showError("当前系统无法使用隔空投送。");
    Application::shared().activate(true);
    service->perform(fileURLs(paths));
}

// --- Hashes ---------------------------------------------------------------------

void FinderFileOperations::calculateHashes(const Paths& paths, std::string_view algorithmName) {
    Paths files;
    // Only regular files are hashed. Folders and other kinds in the request are dropped without a
    // word unless none are left.
    for (const auto& path : paths) {
        if (Files::kindOf(path) == Files::FileKind::regular) files.push_back(path);
    }
    if (files.empty()) return showError("请选择文件后再计算哈希值。");
    worker_.async([files = std::move(files), algorithm = std::string(algorithmName)] {
        std::vector<std::string> lines;
        std::string cannotRun;
        for (const auto& file : files) {
            auto digest = digestOf(file, algorithm, cannotRun);
            // Checked after each file, so a stopped queue abandons the job without posting
            // anything.
            if (SerialQueue::isStopRequested()) return;
            // A file that yields no digest is skipped, and the rest still count.
            if (!digest) continue;
            // A single file gives the bare digest; several files give "digest  name" lines,
            // separated by two spaces.
            lines.push_back(files.size() == 1 ? *digest : *digest + "  " + file.filename().string());
        }
        onMain([lines = std::move(lines), algorithm, cannotRun = std::move(cannotRun)] {
            // A command that could not run at all says why (its library is broken, say).
            if (lines.empty()) return showError(cannotRun.empty() ? "哈希值计算失败。" : "哈希值计算失败。\n" + cannotRun);
            const auto text = joined(lines);
            // The digests are put on the pasteboard before the alert shows them.
            auto& pasteboard = Pasteboard::general();
            pasteboard.clearContents();
            pasteboard.setString(text);
            auto alert = Alert::make();
            alert->alertStyle = AlertStyle::warning;
            alert->messageText = "已复制 " + algorithm + " 哈希值";
            alert->informativeText = text;
            alert->addButton("好");
            Application::shared().activate(true);
            alert->runModal();
        });
    });
}

// --- Copy to, move to -----------------------------------------------------------

void FinderFileOperations::chooseDestination(std::string_view title, const Paths& paths, bool move) {
    // An empty list opens no panel.
    if (paths.empty()) return;
    auto panel = OpenPanel::make();
    panel->title = std::string(title);
    // The panel names what it acts on, so a request from elsewhere cannot
    // act on items the person did not see.
    panel->message = std::string(move ? "选择文件要移动到的文件夹" : "选择文件要复制到的文件夹") + "\n\n" +
                     FinderAlerts::targetList(pathTexts(paths));
    panel->prompt = std::string(title);
    panel->canChooseDirectories = true;
    // Folders only, one at a time, so the chosen URL is the single destination.
    panel->canChooseFiles = false;
    panel->allowsMultipleSelection = false;
    Application::shared().activate(true);
    // panel is captured to read its URL once the sheet ends. Any response other than ok, or a
    // missing URL, does nothing.
    panel->begin([this, panel, paths, move](ModalResponse response) {
        const auto url = panel->url();
        if (response == ModalResponses::ok && url) transfer(paths, *url, move);
    });
}

void FinderFileOperations::transfer(const Paths& paths, const fs::path& destination, bool move) {
    worker_.async([this, paths, destination, move] {
        // The plan is worked out on the worker. Nested or clashing targets stop the whole transfer
        // before perform runs.
        const auto plan = FinderTransferPlan::transfer(paths, destination);
        if (!plan.nested.empty()) {
            return reportLater("不能把文件夹放进它自身或它里面的文件夹，未执行操作：\n" + joined(plan.nested));
        }
        if (!plan.clashes.empty()) return reportLater("目标位置已有同名项目，未执行操作：\n" + joined(plan.clashes));
        // perform gets true for a copy and false for a move. A failure after a stop request is not
        // reported.
        if (auto done = plan.perform(!move); !done) {
            if (SerialQueue::isStopRequested()) return;
            return reportLater(done.error().message);
        }
        std::vector<fs::path> targets;
        // The places the plan moved items to are selected in Finder once everything is done.
        for (const auto& step : plan.moves) targets.push_back(step.target);
        onMain([urls = fileURLs(targets)] { Workspace::shared().activateFileViewerSelecting(urls); });
    });
}

void FinderFileOperations::tellUnfinishedMove(const fs::path& source, const fs::path& copy) {
    // The first line names the source by its file name; the full paths of the copy and the source
    // follow.
    showError("上次退出时，“" + source.filename().string() + "”的移动没有完成：\n完整的副本在：" + copy.string() +
              "\n原位置只删除了一部分，其余仍在：" + source.string() + "\n程序没有再改动这两处，请检查后自行处理。");
}

// --- Dissolve -------------------------------------------------------------------

void FinderFileOperations::dissolveFolders(const Paths& paths) {
    // Non-folders are dropped here. The bridge rejects a Finder selection holding any, so this
    // filtering matters for requests that named their paths directly.
    Paths folders;
    for (const auto& path : paths) {
        if (Files::kindOf(path) == Files::FileKind::directory) folders.push_back(path);
    }
    if (folders.empty()) return showError("请选择至少一个文件夹。");

    auto alert = Alert::make();
    alert->alertStyle = AlertStyle::warning;
    alert->messageText = "解散所选文件夹？";
    alert->informativeText = "文件夹内的项目会移到上一级；确认没有重名后，空文件夹会放入废纸篓。\n\n" +
                             FinderAlerts::targetList(pathTexts(folders));
    alert->addButton("解散文件夹");
    alert->addButton("取消", AlertButtonRole::cancel);
    Application::shared().activate(true);
    // Confirmation happens on the main thread before any job is queued; anything but the first
    // button cancels.
    if (alert->runModal() != ModalResponses::alertFirstButton) return;

    worker_.async([this, folders] {
        // Building the dissolve plan can fail as a whole, before the nested and clash checks.
        auto plan = FinderTransferPlan::dissolve(folders);
        if (!plan) return reportLater(plan.error().message);
        if (!plan->nested.empty()) return reportLater("所选文件夹相互包含，未执行解散：\n" + joined(plan->nested));
        if (!plan->clashes.empty()) return reportLater("上一级存在同名项目，未执行解散：\n" + joined(plan->clashes));
        // false means the items are moved out, not copied.
        if (auto done = plan->perform(false); !done) {
            if (SerialQueue::isStopRequested()) return;
            return reportLater(done.error().message);
        }
        // The folders go to the trash only after every item has been moved out, and the recycling
        // is started from the main queue.
        onMain([urls = fileURLs(folders)] {
            // Recycling errors go straight to this file's alert.
            Workspace::shared().recycleURLs(urls, [](auto, std::optional<Error> error) {
                if (error) showError(error->message);
            });
        });
    });
}

}  // namespace tallowmere
