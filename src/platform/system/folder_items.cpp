#include "platform/system/folder_items.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/runtime/serial_queue.h"
#include "platform/system/hidden_flag.h"

namespace tallowmere::platform {

namespace {

// Whether a listed entry is a folder, a link followed: the kind the
// folder's own listing gave where it is sure, else a stat of the entry.
bool isListedFolder(int folderFd, const char* name, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(folderFd, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// A stop is asked for between this many entries: a thousandth of a second
// of reading.
constexpr std::size_t entriesBetweenStopChecks = 4096;

}  // namespace

FolderItems FolderItems::read(const std::filesystem::path& folder) {
    FolderItems items;
    items.folder_ = folder;
    const auto hidden = HiddenFlag::MarkedNames::in(folder);
    DIR* stream = ::opendir(folder.c_str());
    if (!stream) {
        items.foundFolder_ = errno != ENOENT && errno != ENOTDIR;
        return items;
    }
    std::string name;  // one buffer for the lookups in the hidden list
    for (std::size_t seen = 0;; ++seen) {
        if (seen % entriesBetweenStopChecks == 0 && SerialQueue::isStopRequested()) {
            ::closedir(stream);
            return FolderItems{};
        }
        const dirent* entry = ::readdir(stream);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;  // dot files, ".hidden" among them
        name.assign(entry->d_name);
        if (hidden.contains(name)) continue;
        const bool isFolder = isListedFolder(::dirfd(stream), entry->d_name, entry->d_type);
        items.entries_.push_back({items.names_.size(), name.size(), isFolder});
        items.names_.append(name);
    }
    ::closedir(stream);
    const std::string_view names = items.names_;
    std::sort(items.entries_.begin(), items.entries_.end(), [names](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder > b.isFolder;
        return names.substr(a.start, a.length) < names.substr(b.start, b.length);
    });
    items.names_.shrink_to_fit();
    items.entries_.shrink_to_fit();
    return items;
}

std::filesystem::path FolderItems::path(std::size_t index) const {
    // Made from its whole text once: `folder / name` would copy and grow
    // the folder's path.
    std::string text = folder_.native();
    if (!text.ends_with('/')) text.push_back('/');
    text.append(name(index));
    return text;
}

std::optional<std::size_t> FolderItems::indexOf(const std::filesystem::path& path) const {
    if (path.parent_path() != folder_) return std::nullopt;
    const std::string wanted = path.filename().string();
    // Each group is sorted by name: look in both.
    const auto folders = std::partition_point(entries_.begin(), entries_.end(), [](const Entry& e) { return e.isFolder; });
    const auto nameOf = [&](const Entry& entry) { return std::string_view(names_).substr(entry.start, entry.length); };
    const auto byName = [&](const Entry& entry, const std::string& sought) { return nameOf(entry) < sought; };
    for (const auto& [from, to] : {std::pair{entries_.begin(), folders}, std::pair{folders, entries_.end()}}) {
        const auto found = std::lower_bound(from, to, wanted, byName);
        if (found != to && nameOf(*found) == wanted) return static_cast<std::size_t>(found - entries_.begin());
    }
    return std::nullopt;
}

}  // namespace tallowmere::platform
