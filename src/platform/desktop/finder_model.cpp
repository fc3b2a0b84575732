/*
 * Keeps Finder's scriptable state behind one mutex and answers the two scripted questions from it.
 * Setters and getters lock once per call. `selectionPaths` and `frontFolderPath` first check for a
 * refusal, then resolve each path through `stat`. `answer` maps a script text registered with
 * `acceptScript` to its query and wraps the result or error as a script outcome.
 */
#include "platform/desktop/finder_model.h"

#include <sys/stat.h>

namespace tallowmere::platform {

namespace {

// `POSIX path of (x as alias)`: the path, a folder's ending in "/"; nothing
// when the item is gone.
std::optional<std::string> aliasPath(const std::filesystem::path& item) {
    // A failed `stat` means the item is gone. The path is normalized lexically, and a directory
    // gains one trailing slash: directory "/tmp/a/../b" gives "/tmp/b/".
    struct stat info {};
    if (::stat(item.c_str(), &info) != 0) return std::nullopt;
    std::string path = item.lexically_normal().string();
    if (S_ISDIR(info.st_mode) && (path.empty() || path.back() != '/')) path += '/';
    return path;
}

}  // namespace

FinderModel::FinderModel(std::filesystem::path desktopFolder) : desktopFolder_(std::move(desktopFolder)) {}

void FinderModel::setFrontWindowTarget(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex_);
    frontWindowTarget_ = std::move(folder);
}

std::optional<std::filesystem::path> FinderModel::frontWindowTarget() const {
    std::lock_guard lock(mutex_);
    return frontWindowTarget_;
}

void FinderModel::setDesktopFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    desktopFolder_ = std::move(folder);
}

std::filesystem::path FinderModel::desktopFolder() const {
    std::lock_guard lock(mutex_);
    return desktopFolder_;
}

void FinderModel::setSelection(std::vector<std::filesystem::path> items) {
    std::lock_guard lock(mutex_);
    selection_ = std::move(items);
    // Counts every call, even one that sets the same items again.
    ++selectionChanges_;
}

std::uint64_t FinderModel::selectionChangeCount() const {
    std::lock_guard lock(mutex_);
    return selectionChanges_;
}

std::vector<std::filesystem::path> FinderModel::selection() const {
    std::lock_guard lock(mutex_);
    return selection_;
}

void FinderModel::setAutomationAllowed(bool allowed) {
    std::lock_guard lock(mutex_);
    automationAllowed_ = allowed;
}

bool FinderModel::isAutomationAllowed() const {
    std::lock_guard lock(mutex_);
    return automationAllowed_;
}

void FinderModel::setResponding(bool responding) {
    std::lock_guard lock(mutex_);
    responding_ = responding;
}

bool FinderModel::isResponding() const {
    std::lock_guard lock(mutex_);
    return responding_;
}

std::optional<FinderModel::ScriptError> FinderModel::refusal() const {
    // Reads the flags without locking, so callers must already hold `mutex_`. Denied automation is
    // reported before an unresponsive Finder.
    if (!automationAllowed_) return ScriptError{notAuthorized, "Not authorized to send Apple events to Finder."};
    if (!responding_) return ScriptError{timedOut, "Finder got an error: AppleEvent timed out."};
    return std::nullopt;
}

FinderModel::SelectionAnswer FinderModel::selectionPaths() const {
    std::lock_guard lock(mutex_);
    if (auto refused = refusal()) return {refused, {}};
    SelectionAnswer answer;
    for (const auto& item : selection_) {
        auto path = aliasPath(item);
        if (!path) {
            // The first missing item fails the whole answer; no partial list is returned.
            return {ScriptError{fileNotFound, "Finder got an error: File " + item.string() + " wasn\u2019t found."}, {}};
        }
        answer.paths.push_back(std::move(*path));
    }
    return answer;
}

FinderModel::FolderAnswer FinderModel::frontFolderPath() const {
    std::lock_guard lock(mutex_);
    if (auto refused = refusal()) return {refused, {}};
    // Without a front window, the desktop folder is read.
    const auto& folder = frontWindowTarget_ ? *frontWindowTarget_ : desktopFolder_;
    auto path = aliasPath(folder);
    if (!path) return {ScriptError{fileNotFound, "Finder got an error: File " + folder.string() + " wasn\u2019t found."}, {}};
    return {std::nullopt, std::move(*path)};
}

void FinderModel::acceptScript(std::string source, Query query) {
    std::lock_guard lock(mutex_);
    // A text already registered has its query replaced, so each text appears once.
    for (auto& [text, known] : scripts_) {
        if (text == source) {
            known = query;
            return;
        }
    }
    scripts_.emplace_back(std::move(source), query);
}

std::optional<AppleScriptOutcome> FinderModel::answer(const std::string& source) const {
    std::optional<Query> query;
    {
        // The lock is released before reading, since `selectionPaths` and `frontFolderPath` lock
        // `mutex_` themselves and `std::mutex` is not recursive.
        std::lock_guard lock(mutex_);
        for (const auto& [text, known] : scripts_) {
            if (text == source) query = known;
        }
    }
    // Unregistered text gets no outcome at all, not an error outcome.
    if (!query) return std::nullopt;
    auto asError = [](const ScriptError& error) {
        return AppleScriptOutcome{std::nullopt, AppleScriptError{error.number, error.message}};
    };
    if (*query == Query::selectionPaths) {
        auto read = selectionPaths();
        if (read.error) return asError(*read.error);
        std::vector<AppleEventDescriptor> items;
        for (auto& path : read.paths) items.push_back(AppleEventDescriptor::text(std::move(path)));
        return AppleScriptOutcome{AppleEventDescriptor::list(std::move(items)), std::nullopt};
    }
    // Any query other than the selection reads the folder.
    auto read = frontFolderPath();
    if (read.error) return asError(*read.error);
    return AppleScriptOutcome{AppleEventDescriptor::text(std::move(read.path)), std::nullopt};
}

}  // namespace tallowmere::platform
