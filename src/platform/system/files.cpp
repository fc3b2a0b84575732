/*
 * Carries out the reading, writing, creating and removing of Files on POSIX calls. openForReading
 * checks what a path names both before and after opening it, and the FileReader it returns counts
 * bytes against the limit. read and readText fill a growing buffer from one of those readers.
 * Writes go to AtomicFileWriter with a policy for what already stands at the path.
 * createTimestamped and keepAside try up to 999 timestamped names and never replace one, and
 * removeOwnFile removes only the regular file it opened.
 */
#include "platform/system/files.h"
#include "platform/system/files_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/system/atomic_file_writer.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/system_error.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform::Files {

namespace {

namespace fs = std::filesystem;

using files_internal::quoted;

Error tooLarge(const fs::path& path) {
    return systemError(EFBIG, "The file " + quoted(path) + " couldn\u2019t be opened");
}

// Only ENOENT becomes notFound, the code callers test to tell a missing file from an unreadable
// one; every other errno goes through systemError.
Error readFailure(int errnum, const fs::path& path) {
    if (errnum == ENOENT) {
        return Error{
            ErrorCode::notFound,
            "The file " + quoted(path) + " couldn\u2019t be opened because there is no such file.",
            errnum};
    }
    return systemError(errnum, "The file " + quoted(path) + " couldn\u2019t be opened");
}

// ELOOP is what open reports when O_NOFOLLOW meets a link, so a link refused by lstat or by open
// gives the same error.
Error linkRefusal(const fs::path& path) {
    return Error{ErrorCode::unsupported, "The file " + quoted(path) + " couldn\u2019t be opened because it is a link.",
                 ELOOP};
}

// Why what `info` describes is not read: a folder, anything but a regular
// file, or a file over the limit. Nothing when it may be read.
std::optional<Error> refusal(const struct stat& info, const fs::path& path, std::size_t limit) {
    if (S_ISDIR(info.st_mode)) return readFailure(EISDIR, path);
    // Seen only when links are refused: stat follows a link, so its result is never a link.
    if (S_ISLNK(info.st_mode)) return linkRefusal(path);
    if (!S_ISREG(info.st_mode)) {
        return Error{ErrorCode::unsupported,
                     "The file " + quoted(path) + " couldn\u2019t be opened because it isn\u2019t a file.", EINVAL};
    }
    // The size is compared as unsigned: a file of exactly `limit` bytes is read, and one byte more
    // is refused.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return tooLarge(path);
    return std::nullopt;
}

template <typename Bytes>
Result<Bytes> readBytes(const fs::path& path, std::size_t limit, Links links) {
    auto file = openForReading(path, limit, links);
    if (!file) return file.error();
    // Read straight into place: the size the file had, and a byte more to
    // see it end; should it grow meanwhile, twice the room, to the limit.
    Bytes bytes;
    // For a 100-byte file the buffer holds 101: reads fill 100, the next returns 0 into the spare
    // byte, and no resize happens.
    bytes.resize(file->size() + 1);
    std::size_t length = 0;
    for (;;) {
        // Growth stops one byte past the limit: with limit 1000 and 1000 bytes read, room grows by
        // min(1000, 1) to 1001, so one more byte makes FileReader::read refuse the file.
        if (length == bytes.size()) bytes.resize(length + std::min(length, limit - length + 1));
        auto count = file->read(std::span(reinterpret_cast<char*>(bytes.data()) + length, bytes.size() - length));
        if (!count) return count.error();
        if (*count == 0) break;
        length += *count;
    }
    bytes.resize(length);
    return bytes;
}

std::string_view view(const Data& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// yyyyMMddTHHmmssZ: sorts by time, and has no ":" (which Finder shows as "/").
std::string compactTimestamp(Date now) {
    // Fractions of a second are dropped, so two calls within one second give the same text, which
    // is why callers try numbered names.
    const auto seconds = static_cast<std::time_t>(now.timeIntervalSince1970());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

Result<Data> read(const fs::path& path, std::size_t limit, Links links) {
    return readBytes<Data>(path, limit, links);
}

Result<std::string> readText(const fs::path& path, std::size_t limit, Links links) {
    return readBytes<std::string>(path, limit, links);
}

FileReader::FileReader(UniqueFd file, fs::path path, std::size_t size, std::size_t limit)
    : file_(std::move(file)), path_(std::move(path)), size_(size), limit_(limit) {}

Result<std::size_t> FileReader::read(std::span<char> into) {
    const ssize_t count = readSome(file_.get(), into);
    if (count < 0) return readFailure(errno, path_);
    // read_ totals the bytes of every call, so the limit holds over the whole file, not over one
    // piece.
    read_ += static_cast<std::size_t>(count);
    // A file that grows while it is read stops at the limit too.
    if (read_ > limit_) return tooLarge(path_);
    return static_cast<std::size_t>(count);
}

Result<FileReader> openForReading(const fs::path& path, std::size_t limit, Links links) {
    const bool follow = links == Links::follow;
    // Looked at before it is opened: opening a device or a pipe may block or
    // act on hardware.
    struct stat named {};
    // With follow, stat describes what a link leads to; otherwise lstat describes the link itself,
    // which refusal then rejects.
    if ((follow ? ::stat(path.c_str(), &named) : ::lstat(path.c_str(), &named)) != 0) {
        return readFailure(errno, path);
    }
    if (auto refused = refusal(named, path, limit)) return *refused;

    // Without blocking: the path may have been swapped for a pipe, or a
    // link, since.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
    // With O_NOFOLLOW, open fails with ELOOP when the last part of the path is a link, and that is
    // answered as the lstat check would have answered it.
    if (!file.isValid()) {
        if (errno == ELOOP && !follow) return linkRefusal(path);
        return readFailure(errno, path);
    }
    struct stat info {};
    // Checked again on the open file, as the name may have changed since the first look; this size
    // is the one kept.
    if (::fstat(file.get(), &info) != 0) return readFailure(errno, path);
    if (auto refused = refusal(info, path, limit)) return *refused;
    return FileReader(std::move(file), path, static_cast<std::size_t>(info.st_size), limit);
}

Result<void> writeAtomically(const fs::path& path, std::string_view bytes, mode_t mode) {
    return AtomicFileWriter(path, mode).write(bytes);
}

Result<void> writeAtomically(const fs::path& path, const Data& bytes, mode_t mode) {
    return writeAtomically(path, view(bytes), mode);
}

Result<void> writeNewOrRegularFile(const fs::path& path, const Data& bytes, mode_t mode) {
    // A regular file may be replaced, but a link at the path is refused rather than written
    // through.
    AtomicFileWriter writer(path, mode, AtomicFileWriter::Existing::replaceRegularFile);
    writer.links = Links::refuse;
    return writer.write(view(bytes));
}

Result<void> createExclusively(const fs::path& path, std::string_view bytes, mode_t mode) {
    return AtomicFileWriter(path, mode, AtomicFileWriter::Existing::keep).write(bytes);
}

Result<void> createExclusively(const fs::path& path, const Data& bytes, mode_t mode) {
    return createExclusively(path, view(bytes), mode);
}

Result<fs::path> createTimestamped(const fs::path& folder, std::string_view stem, std::string_view extension,
                                   std::string_view bytes, Date now, mode_t mode) {
    // For stem log and extension .json the names tried are log-<time>.json, then log-<time>-2.json
    // and so on up to -999.
    const std::string base = std::string(stem) + "-" + compactTimestamp(now);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const fs::path path =
            folder / (base + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + std::string(extension));
        auto created = createExclusively(path, bytes, mode);
        if (created) return path;
        // Only a taken name moves on to the next one; any other failure ends the search with that
        // error.
        if (created.error().code != ErrorCode::alreadyExists) return created.error();
    }
    return systemError(EEXIST, "No file of the name " + quoted(folder / base) + " could be made");
}

Result<void> createEmptyExclusively(const fs::path& path, mode_t mode) {
    // With O_CREAT and O_EXCL, open fails if anything is at the path, a link included, so nothing
    // existing is opened.
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));
    if (!file.isValid()) return systemError(errno, "The file " + quoted(path) + " couldn\u2019t be created");
    // open applies the umask; the file gets exactly what was asked.
    ::fchmod(file.get(), mode & 07777);
    if (const int error = file.close(); error != 0) {
        return systemError(error, "The file " + quoted(path) + " couldn\u2019t be created");
    }
    return {};
}

Result<void> createDirectories(const fs::path& path, mode_t mode) {
    if (path.empty()) return Error{ErrorCode::invalidArgument, "No folder to create.", EINVAL};
    // Mostly it is there already (each store asks at every start): one look
    // then, not two calls for every folder from the root down.
    if (struct stat info {}; ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    fs::path partial;
    // lexically_normal folds "." and ".." away; for an absolute path the first component is the
    // root, so partial grows from "/" down.
    for (const fs::path& component : path.lexically_normal()) {
        if (component.empty()) continue;  // the trailing "" of "a/b/"
        partial /= component;
        // mkdir succeeds only for a folder it made, and only those get chmod, so existing folders
        // keep their modes.
        if (::mkdir(partial.c_str(), mode & 07777) == 0) {
            // mkdir applies the umask; the folder gets exactly what was asked.
            if (::chmod(partial.c_str(), mode & 07777) != 0) {
                return systemError(errno,
                                   "The folder " + quoted(partial) + " couldn\u2019t be created");
            }
            continue;
        }
        const int error = errno;
        struct stat info {};
        // A name already taken by a folder, or by a link to one since stat follows links, lets the
        // walk go on; anything else there gives ENOTDIR.
        if (error == EEXIST && ::stat(partial.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            return systemError(ENOTDIR,
                               "The folder " + quoted(partial) + " couldn\u2019t be created");
        }
        return systemError(error, "The folder " + quoted(partial) + " couldn\u2019t be created");
    }
    return {};
}

Result<fs::path> keepAside(const fs::path& path, Date now) {
    const std::string base = path.filename().string() + ".unreadable-" + compactTimestamp(now);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        fs::path aside =
            path.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        // Never over another kept file: each one is somebody's lost data.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST) continue;
        // EINVAL or ENOSYS means the no-replace rename is unavailable here; a hard link stands in,
        // since link also fails when the new name exists, and the old name is then unlinked.
        if (errno == EINVAL || errno == ENOSYS) {
            if (::link(path.c_str(), aside.c_str()) == 0) {
                ::unlink(path.c_str());
                return aside;
            }
            if (errno == EEXIST) continue;
        }
        return systemError(errno, "The file " + quoted(path) + " couldn\u2019t be kept aside");
    }
    return systemError(EEXIST, "The file " + quoted(path) + " couldn\u2019t be kept aside");
}

Result<void> removeOwnFile(const fs::path& path) {
    const auto failed = [&](int error) {
        return systemError(error, "The file " + quoted(path) + " couldn\u2019t be removed");
    };
    // Every later step works relative to this folder's descriptor, so each one sees the same
    // folder; a bare name uses ".".
    const UniqueFd folder(::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) return errno == ENOENT ? Result<void>() : failed(errno);
    const std::string name = path.filename().string();
    // Opened without following a link: what is removed is the file that
    // was looked at, never what a link in its place names.
    const UniqueFd file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid()) {
        if (errno == ENOENT) return {};
        if (errno != ELOOP) return failed(errno);
        return Error{ErrorCode::unsupported, "The file " + quoted(path) + " wasn\u2019t removed because it is a link.",
                     ELOOP};
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(file.get(), &opened) != 0) return failed(errno);
    if (!S_ISREG(opened.st_mode)) {
        return Error{ErrorCode::unsupported,
                     "The file " + quoted(path) + " wasn\u2019t removed because it isn\u2019t a file.", EINVAL};
    }
    if (::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Result<void>() : failed(errno);
    }
    // The name must still lead to the opened file; if it was replaced in between, nothing is
    // removed and the call fails with EBUSY.
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return failed(EBUSY);
    // A file that vanished just before unlinkat counts as removed.
    if (::unlinkat(folder.get(), name.c_str(), 0) != 0 && errno != ENOENT) return failed(errno);
    return {};
}

}  // namespace tallowmere::platform::Files
