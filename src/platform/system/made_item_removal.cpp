#include "platform/system/made_item_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/runtime/serial_queue.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/system_error.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform::MadeItemRemoval {

namespace {

namespace fs = std::filesystem;
using Kind = Outcome::Kind;

Outcome failedWith(int error) { return {Kind::failed, systemReason(error)}; }

// Opens the folder `name` of `folder`, not through a link. A folder the
// copy gave no read or search permission is given them first: through its
// name, but never through a link (the system refuses a link there).
UniqueFd openMadeFolder(int folder, const char* name) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd opened(::openat(folder, name, flags));
    if (opened.isValid() || errno != EACCES) return opened;
    if (::fchmodat(folder, name, S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0) {
        errno = EACCES;
        return {};
    }
    return UniqueFd(::openat(folder, name, flags));
}

// Removes the entry `name` of the folder open at `folder` and all it holds.
Outcome removeEntry(int folder, const char* name) {
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Outcome{Kind::absent, {}} : failedWith(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT) return {Kind::removed, {}};
        return failedWith(errno);
    }
    const UniqueFd inner = openMadeFolder(folder, name);
    if (!inner.isValid()) return errno == ENOENT ? Outcome{Kind::absent, {}} : failedWith(errno);
    struct stat opened {};
    if (::fstat(inner.get(), &opened) != 0) return failedWith(errno);
    // Its entries go only from a folder that lets them.
    if ((opened.st_mode & S_IRWXU) != S_IRWXU && ::fchmod(inner.get(), (opened.st_mode & 07777) | S_IRWXU) != 0) {
        return failedWith(errno);
    }
    const auto names = entryNames(inner.get());
    if (!names) return failedWith(errno);
    for (const std::string& entry : *names) {
        // A tree of a hundred thousand items takes a second or more: a stop
        // does not wait for it.
        if (SerialQueue::isStopRequested()) return {Kind::stopped, {}};
        if (auto removed = removeEntry(inner.get(), entry.c_str()); removed.leftSomething()) return removed;
    }
    if (::unlinkat(folder, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return {Kind::removed, {}};
    return failedWith(errno);
}

}  // namespace

Outcome remove(const fs::path& path) {
    if (!path.is_absolute() || !path.has_filename()) return failedWith(EINVAL);
    std::vector<fs::path> folders(std::next(path.begin()), std::prev(path.end()));
    UniqueFd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) return failedWith(errno);
    fs::path walked = path.root_path();
    for (const fs::path& part : folders) {
        walked /= part;
        UniqueFd next(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.isValid()) {
            folder = std::move(next);
            continue;
        }
        const int error = errno;
        struct stat info {};
        if (::fstatat(folder.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
            return {Kind::throughLink, walked.string()};
        }
        if (error == ENOENT || error == ENOTDIR) return {Kind::absent, {}};
        return failedWith(error);
    }
    return removeEntry(folder.get(), path.filename().c_str());
}

}  // namespace tallowmere::platform::MadeItemRemoval
