#include "platform/system/hidden_flag.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/system/hidden_list.h"
#include "platform/system/system_error.h"

namespace tallowmere::platform::HiddenFlag {

namespace fs = std::filesystem;

// One folder's part of a batch.
struct PendingFolder {
    fs::path folder;
    // Every mark set, in order, with its item; and the last one of each name.
    std::vector<std::pair<std::string, bool>> marks;
    std::vector<fs::path> items;
    std::unordered_map<std::string, bool> latest;
    // The list as read for `isHidden`, once.
    std::optional<MarkedNames> readNames;
    // Why nothing can be marked here (the list is a link), found once.
    std::optional<std::optional<Error>> refusal;
    // The items refused for it.
    std::vector<fs::path> refused;
};

struct Batch::Changes {
    std::vector<PendingFolder> folders;
    std::unordered_map<std::string, std::size_t> folderIndex;

    PendingFolder& pending(const fs::path& folder) {
        const auto [found, added] = folderIndex.try_emplace(folder.string(), folders.size());
        if (added) folders.emplace_back().folder = folder;
        return folders[found->second];
    }
};

namespace {

// The batch open on this thread, if any: the stand-in for chflags runs on
// the thread that starts it, inside the batch its caller opened.
thread_local Batch::Changes* openChanges = nullptr;

// One read-modify-write of a folder's list at a time in this process.
std::mutex& listMutex() {
    static std::mutex mutex;
    return mutex;
}

fs::path listIn(const fs::path& folder) { return folder / listName; }

// Why marks cannot go into the folder's list now: it is a link.
std::optional<Error> listLinkRefusal(const fs::path& folder) {
    struct stat info {};
    const fs::path list = listIn(folder);
    if (::lstat(list.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
    return systemError(ELOOP, list.string());
}

using Cause = Batch::Failure::Cause;

// What writing one folder's marks came to.
struct ListWrite {
    std::optional<Error> error;  // why the marks are not in the list
    Cause cause = Cause::writeFailed;
    std::optional<fs::path> keptAs;  // where an unreadable list went
};

// Reads, changes and writes one folder's list.
ListWrite writeMarks(const PendingFolder& folder) {
    std::lock_guard lock(listMutex());
    const fs::path path = listIn(folder.folder);
    auto list = HiddenList::read(path);
    const bool changed = list.apply(folder.marks);
    switch (list.state()) {
        case HiddenList::State::link: return {list.reason(), Cause::listIsLink, {}};
        // Only unmarks leave no change: against a list nobody can read they do nothing at all.
        case HiddenList::State::unreadable:
            if (!changed) return {list.reason(), Cause::listUnreadable, {}};
            break;
        case HiddenList::State::absent:
        case HiddenList::State::readable:
            if (!changed) return {};
            break;
    }
    auto saved = list.save(path);
    if (!saved) return {saved.error(), Cause::writeFailed, {}};
    return {std::nullopt, Cause::writeFailed, *saved};
}

}  // namespace

MarkedNames MarkedNames::in(const fs::path& folder) {
    MarkedNames marked;
    auto list = HiddenList::read(listIn(folder));
    auto& lines = list.lines();
    marked.names_.reserve(lines.size());
    for (const auto& line : lines) marked.names_.insert(line);
    return marked;
}

bool isHidden(const fs::path& item) {
    const std::string name = item.filename().string();
    if (!openChanges) return MarkedNames::in(item.parent_path()).contains(name);
    auto& folder = openChanges->pending(item.parent_path());
    if (const auto found = folder.latest.find(name); found != folder.latest.end()) return found->second;
    if (!folder.readNames) folder.readNames = MarkedNames::in(folder.folder);
    return folder.readNames->contains(name);
}

namespace {

// Sets the mark of an item that need not exist any more (one moved away).
Result<void> mark(const fs::path& item, bool hidden) {
    const std::string name = item.filename().string();
    if (name.empty() || name == "." || name == ".." || name == listName || name.find('\n') != std::string::npos) {
        return systemError(EINVAL, item.string());
    }
    if (!openChanges) {
        Batch batch;
        if (auto marked = mark(item, hidden); !marked) return marked;
        auto failures = batch.finish();
        if (!failures.empty()) return failures.front().error;
        return {};
    }
    auto& folder = openChanges->pending(item.parent_path());
    if (!folder.refusal) folder.refusal = listLinkRefusal(folder.folder);
    if (*folder.refusal) {
        folder.refused.push_back(item);
        return **folder.refusal;
    }
    folder.marks.emplace_back(name, hidden);
    folder.items.push_back(item);
    folder.latest[name] = hidden;
    return {};
}

}  // namespace

Result<void> setHidden(const fs::path& item, bool hidden) {
    struct stat info {};
    if (::lstat(item.c_str(), &info) != 0) return systemError(errno, item.string());
    return mark(item, hidden);
}

void carry(const fs::path& from, const fs::path& to) {
    Batch batch;
    if (!isHidden(from)) return;
    (void)mark(from, false);
    (void)mark(to, true);
}

void copy(const fs::path& from, const fs::path& to) {
    Batch batch;
    if (isHidden(from)) (void)mark(to, true);
}

void forget(const fs::path& item) {
    Batch batch;
    if (isHidden(item)) (void)mark(item, false);
}

Batch::Batch() {
    if (openChanges) return;  // joins the batch already open
    changes_ = std::make_unique<Changes>();
    openChanges = changes_.get();
}

Batch::~Batch() { (void)finish(); }

std::vector<Batch::Failure> Batch::finish() {
    if (!changes_) return {};
    const auto changes = std::move(changes_);
    openChanges = nullptr;
    std::vector<Failure> failures;
    for (const auto& folder : changes->folders) {
        for (const auto& item : folder.refused) failures.push_back({item, **folder.refusal, Cause::listIsLink});
        if (folder.marks.empty()) continue;
        const ListWrite written = writeMarks(folder);
        if (written.keptAs) setAside_.push_back({folder.folder, *written.keptAs});
        if (!written.error) continue;
        for (const auto& item : folder.items) failures.push_back({item, *written.error, written.cause});
    }
    return failures;
}

}  // namespace tallowmere::platform::HiddenFlag
