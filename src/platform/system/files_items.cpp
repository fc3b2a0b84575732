// Items of folders: listing, kinds, and moves and copies that never replace.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/runtime/serial_queue.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/files.h"
#include "platform/system/files_internal.h"
#include "platform/system/folder_items.h"
#include "platform/system/hidden_flag.h"
#include "platform/system/made_item_removal.h"
#include "platform/system/partial_copy.h"
#include "platform/system/system_error.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform::Files {

namespace {

namespace fs = std::filesystem;

using files_internal::quoted;

Error itemError(int errnum, const std::string& what) {
    return systemError(errnum, what);
}

Error clashError(const fs::path& from, const fs::path& to, const char* verb) {
    return Error{ErrorCode::alreadyExists,
                 quoted(from) + " couldn\u2019t be " + verb + " to " + quoted(to.parent_path()) +
                     " because an item with the same name already exists.",
                 EEXIST};
}

Error intoItselfError(const fs::path& from, const char* verb) {
    return Error{ErrorCode::invalidArgument,
                 quoted(from) + " couldn\u2019t be " + verb + " into itself or a folder inside it.", EINVAL};
}

Error stoppedError(const fs::path& from) {
    return Error{ErrorCode::cancelled, quoted(from) + " wasn\u2019t copied: the job was stopped.", ECANCELED};
}

// Copies the rest of `in` to `out`, the kernel copying where it can. A
// queue asked to stop ends it between steps, each a fraction of a second.
Result<void> copyContents(int in, int out, const fs::path& from) {
    for (;;) {
        if (SerialQueue::isStopRequested()) return stoppedError(from);
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 64 << 20, 0);
        if (copied > 0) continue;
        if (copied == 0) return {};
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        }
        break;  // no kernel copy between these file systems: copy by hand
    }
    // On the heap, only while copying: a static or thread_local buffer would
    // cost every start, or every thread at its creation, a zeroed megabyte.
    constexpr std::size_t bufferSize = 1 << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
    for (;;) {
        if (SerialQueue::isStopRequested()) return stoppedError(from);
        const ssize_t count = readSome(in, {buffer.get(), bufferSize});
        if (count < 0) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        if (count == 0) return {};
        if (const int error = writeAll(out, {buffer.get(), static_cast<std::size_t>(count)})) {
            return itemError(error, quoted(from) + " couldn\u2019t be copied");
        }
    }
}

Result<void> flushPath(const fs::path& path, int flags) {
    const UniqueFd fd(::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC));
    if (!fd.isValid() || ::fsync(fd.get()) != 0) return itemError(errno, quoted(path) + " couldn\u2019t be written");
    return {};
}

// Copies one item and what it holds; `to` must not exist. With `flush`,
// everything written reaches the disk before this returns.
Result<void> copyTree(const fs::path& from, const fs::path& to, bool flush) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
    const timespec times[2] = {info.st_atim, info.st_mtim};

    if (S_ISLNK(info.st_mode)) {
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
        if (length < 0) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        target.resize(static_cast<std::size_t>(length));
        if (::symlink(target.c_str(), to.c_str()) != 0) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return {};
    }
    if (S_ISREG(info.st_mode)) {
        // The name may stand for something else by now: opened without
        // waiting (a FIFO put there would hold the worker at its open for
        // ever) nor following a link, and copied only if it is still the
        // file looked at.
        const UniqueFd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!in.isValid()) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        struct stat opened {};
        if (::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != info.st_ino ||
            opened.st_dev != info.st_dev) {
            return Error{ErrorCode::ioFailed, quoted(from) + " couldn\u2019t be copied because it changed meanwhile.",
                         ESTALE};
        }
        UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!out.isValid()) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        if (auto copied = copyContents(in.get(), out.get(), from); !copied) return copied;
        ::fchmod(out.get(), info.st_mode & 07777);
        ::futimens(out.get(), times);
        if (flush && ::fsync(out.get()) != 0) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
        if (const int closeError = out.close(); closeError != 0) {
            return itemError(closeError, quoted(from) + " couldn\u2019t be copied");
        }
        return {};
    }
    if (!S_ISDIR(info.st_mode)) {
        return Error{ErrorCode::unsupported, quoted(from) + " couldn\u2019t be copied because it is not a file or a folder.",
                     ENOTSUP};
    }
    if (::mkdir(to.c_str(), 0700) != 0) return itemError(errno, quoted(from) + " couldn\u2019t be copied");
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) return itemError(error.value(), quoted(from) + " couldn\u2019t be copied");
    // In name order, not the file system's: a copy cut short has copied the
    // same entries whatever the disk.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        if (auto copied = copyTree(entry, to / entry.filename(), flush); !copied) return copied;
    }
    ::chmod(to.c_str(), info.st_mode & 07777);
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    if (flush) return flushPath(to, O_DIRECTORY);
    return {};
}

bool somethingAt(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Copies `from` to `to` under a hidden name beside it, which takes the name
// `to` only once the copy is whole (and, with `flush`, on the disk). What a
// failed copy made goes; what a stopped one made is left to the next start.
Result<void> copyWhole(const fs::path& from, const fs::path& to, bool flush, const char* verb) {
    auto partial = PartialCopy::begin(to);
    if (!partial) return partial.error();
    if (auto copied = copyTree(from, partial->path(), flush); !copied) return copied;
    if (auto published = partial->publish(); !published) {
        if (published.error().code == ErrorCode::alreadyExists) return clashError(from, to, verb);
        return published;
    }
    if (!flush) return {};
    auto flushed = flushPath(to.parent_path(), O_DIRECTORY);
    if (!flushed) (void)MadeItemRemoval::remove(partial->target());
    return flushed;
}

}  // namespace

namespace {

// Calls `take(name, folderFd, type)` for each entry of the folder but "."
// and "..".
template <typename Take>
Result<void> forEachEntry(const fs::path& folder, Take take) {
    DIR* stream = ::opendir(folder.c_str());
    if (!stream) return itemError(errno, "The folder " + quoted(folder) + " couldn\u2019t be opened");
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") take(name, ::dirfd(stream), entry->d_type);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(stream);
    if (readError != 0) return itemError(readError, "The folder " + quoted(folder) + " couldn\u2019t be read");
    return {};
}

}  // namespace

Result<std::vector<fs::path>> contentsOfDirectory(const fs::path& folder) {
    std::vector<std::string> names;
    const auto listed = forEachEntry(folder, [&](std::string_view name, int, unsigned char) {
        if (name != HiddenFlag::listName) names.emplace_back(name);
    });
    if (!listed) return listed.error();
    std::sort(names.begin(), names.end());
    std::vector<fs::path> entries;
    entries.reserve(names.size());
    for (const auto& name : names) entries.push_back(folder / name);
    return entries;
}

std::vector<fs::path> shownItemsOfFolder(const fs::path& folder) {
    const auto shown = FolderItems::read(folder);
    std::vector<fs::path> items;
    items.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) items.push_back(shown.path(i));
    return items;
}

bool fileExists(const fs::path& path, bool* isDirectory) {
    struct stat info {};
    const bool found = !path.empty() && ::stat(path.c_str(), &info) == 0;
    if (isDirectory) *isDirectory = found && S_ISDIR(info.st_mode);
    return found;
}

std::optional<FileKind> kindOf(const fs::path& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return std::nullopt;
    if (S_ISREG(info.st_mode)) return FileKind::regular;
    if (S_ISDIR(info.st_mode)) return FileKind::directory;
    if (S_ISLNK(info.st_mode)) return FileKind::symbolicLink;
    return FileKind::other;
}

bool isSameOrInside(const fs::path& inner, const fs::path& outer) {
    std::error_code error;
    const auto a = fs::weakly_canonical(inner, error);
    if (error) return false;
    const auto b = fs::weakly_canonical(outer, error);
    if (error) return false;
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // the "" of a trailing "/"
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

Result<void> moveItem(const fs::path& from, const fs::path& to, HiddenMark mark) {
    if (kindOf(from) == FileKind::directory && isSameOrInside(to, from)) return intoItselfError(from, "moved");
    auto finish = [&]() -> Result<void> {
        if (mark == HiddenMark::carry)
            HiddenFlag::carry(from, to);
        else
            HiddenFlag::forget(from);
        return {};
    };
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return finish();
    const int renameError = errno;
    if (renameError == EEXIST || renameError == ENOTEMPTY) return clashError(from, to, "moved");
    if (renameError == EINVAL || renameError == ENOSYS) {
        // A file system without the no-replace rename: a hard link never
        // replaces either; a folder is checked just before.
        if (kindOf(from) != FileKind::directory) {
            if (::link(from.c_str(), to.c_str()) == 0) {
                ::unlink(from.c_str());
                return finish();
            }
            if (errno == EEXIST) return clashError(from, to, "moved");
            if (errno != EXDEV) return itemError(errno, quoted(from) + " couldn\u2019t be moved");
        } else {
            if (somethingAt(to)) return clashError(from, to, "moved");
            if (::rename(from.c_str(), to.c_str()) == 0) return finish();
            if (errno != EXDEV) return itemError(errno, quoted(from) + " couldn\u2019t be moved");
        }
    } else if (renameError != EXDEV) {
        return itemError(renameError, quoted(from) + " couldn\u2019t be moved");
    }
    // Another file system: the source goes only once its copy is on disk.
    if (somethingAt(to)) return clashError(from, to, "moved");
    if (auto copied = copyWhole(from, to, true, "moved"); !copied) return copied;
    if (mark == HiddenMark::carry) HiddenFlag::copy(from, to);
    HiddenFlag::forget(from);
    const auto removal = SourceRemoval::begin(from, to);
    auto removed = removeItem(from);
    if (removed || removed.error().code == ErrorCode::cancelled) return removed;
    // The person learns that the copy is whole, or they would take the
    // source for untouched.
    return Error{removed.error().code,
                 quoted(from) + " was copied to " + quoted(to.parent_path()) +
                     " whole but couldn\u2019t be removed from where it was. " + removed.error().message,
                 removed.error().systemCode};
}

Result<void> copyItem(const fs::path& from, const fs::path& to) {
    if (kindOf(from) == FileKind::directory && isSameOrInside(to, from)) return intoItselfError(from, "copied");
    if (somethingAt(to)) return clashError(from, to, "copied");
    if (auto copied = copyWhole(from, to, false, "copied"); !copied) return copied;
    HiddenFlag::copy(from, to);
    return {};
}

Result<void> removeItem(const fs::path& path) {
    const auto failed = [&](int error) { return itemError(error, quoted(path) + " couldn\u2019t be removed"); };
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Result<void>() : failed(errno);
    if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT ? Result<void>() : failed(errno);
    std::vector<std::string> names;
    const auto listed = forEachEntry(path, [&](std::string_view name, int, unsigned char) { names.emplace_back(name); });
    if (!listed) return listed.error();
    for (const auto& name : names) {
        // A tree of a hundred thousand items takes a second or more: a stop
        // does not wait for it.
        if (SerialQueue::isStopRequested()) {
            return Error{ErrorCode::cancelled, quoted(path) + " wasn\u2019t removed: the job was stopped.", ECANCELED};
        }
        if (auto removed = removeItem(path / name); !removed) return removed;
    }
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT ? Result<void>() : failed(errno);
}

}  // namespace tallowmere::platform::Files
