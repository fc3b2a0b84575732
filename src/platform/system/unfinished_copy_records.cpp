/*
 * Keeps one small file per copy or move under way in a private folder, so a later start can find
 * what a dead writer left. `hold` writes a record under a dot name, takes an exclusive `flock` on
 * it, and only then gives it its written name, so a listing never shows a partial or unlocked
 * record; the returned `Held` keeps the descriptor and with it the lock. `forget` removes a record
 * only while its name still refers to the locked file, and `openUnheld` and `removeUnheld` let a
 * sweep take only records whose lock no writer holds. `forget`, `removeUnheld` and a failed `hold`
 * then try to remove the folder if it is empty.
 */
#include "platform/system/unfinished_copy_records.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/app_context.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/system_error.h"

namespace tallowmere::platform::UnfinishedCopyRecords {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view writtenExtension = ".copy";
// Length of the random hex part of both name shapes: a written name is 16 + 5 = 21 bytes, and one
// being written is 17.
constexpr std::size_t suffixLength = 16;

// Only lowercase hex digits pass, so "0123456789ABCDEF.copy" has the shape `other`.
bool isSuffix(std::string_view text) {
    return text.size() == suffixLength &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Device and inode together identify the file, whatever name points at it now.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Gives the record being written its written name, never over another.
int publishRecord(int folder, const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE, a name already taken fails with EEXIST, and that error is returned as
    // is.
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors, from a file system or kernel without the flag, lead to the link
    // fallback.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a link never replaces.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    // Success is reported even if the dot name could not be unlinked, because the record already
    // stands under its written name.
    return 0;
}

}  // namespace

fs::path folder() {
    return Paths::applicationSupport() / AppContext::current().bundleIdentifier() / "Unfinished Copies";
}

NameShape shapeOf(std::string_view name) {
    if (name.size() == suffixLength + writtenExtension.size() && name.ends_with(writtenExtension) &&
        isSuffix(name.substr(0, suffixLength)))
        return NameShape::written;
    if (name.size() == suffixLength + 1 && name.front() == '.' && isSuffix(name.substr(1))) {
        return NameShape::beingWritten;
    }
    return NameShape::other;
}

Result<UniqueFd> openFolder(bool make) {
    const fs::path records = folder();
    if (make) {
        // Mode 0700 keeps other users out of the folder.
        if (auto made = Files::createDirectories(records, 0700); !made) return made.error();
    }
    // With O_NOFOLLOW, a symbolic link in the folder's place makes the open fail with ELOOP
    // instead of being followed.
    UniqueFd fd(::open(records.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) return systemError(errno, "The folder \u201C" + records.string() + "\u201D couldn\u2019t be opened");
    return fd;
}

// `rmdir` fails, and the failure is ignored, while the folder holds any entry, so records are
// never removed here.
void removeFolderIfEmpty() { ::rmdir(folder().c_str()); }

Result<Held> hold(const UnfinishedCopyRecord& record) {
    const std::string text = record.text();
    // The length is checked before anything is made on disk; 8192 bytes is the most a record may
    // hold.
    if (text.size() > UnfinishedCopyRecord::longest) return systemError(ENAMETOOLONG, "The record is too long");
    auto records = openFolder(true);
    if (!records) return records.error();
    const int folder = records->get();
    // With a fresh random suffix, O_EXCL below fails rather than opening another writer's file.
    const std::string suffix = AtomicFileWriter::randomSuffix();
    const std::string beingWritten = "." + suffix;
    const std::string written = suffix + std::string(writtenExtension);
    // Written under a name the sweep takes for a dead writer's, locked,
    // and only then given its name: a record appears whole and held.
    UniqueFd lock(::openat(folder, beingWritten.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    int error = lock.isValid() ? 0 : errno;
    // The lock is taken before any byte is written, so a sweep's nonblocking lock on the dot name
    // fails during the whole write.
    if (error == 0) error = ::flock(lock.get(), LOCK_EX) == 0 ? writeAll(lock.get(), text) : errno;
    if (error == 0) error = publishRecord(folder, beingWritten, written);
    if (error != 0) {
        // Only the dot name is removed: a failed publish never created the written name.
        if (lock.isValid()) ::unlinkat(folder, beingWritten.c_str(), 0);
        // An empty folder would have every start look for leftovers.
        removeFolderIfEmpty();
        return systemError(error, "The record couldn\u2019t be written");
    }
    // The descriptor stays open inside `Held`, and the lock lasts until it is closed.
    return Held(written, std::move(lock));
}

void Held::forget() {
    // A `Held` that was moved from or already forgotten has no descriptor, so this does nothing.
    if (!lock_.isValid()) return;
    if (auto records = openFolder(false)) {
        struct stat held {}, named {};
        // A file that something else put under the written name has another inode and is left in
        // place.
        if (::fstat(lock_.get(), &held) == 0 &&
            ::fstatat(records->get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named)) {
            ::unlinkat(records->get(), name_.c_str(), 0);
        }
    }
    // The lock is dropped only after the unlink, so no sweep can take the record while it still
    // has a name.
    lock_.reset();
    name_.clear();
    removeFolderIfEmpty();
}

UniqueFd openUnheld(int folder, std::string_view name) {
    const std::string entry(name);
    // O_NONBLOCK stops the open from waiting on a FIFO placed under the name; the S_ISREG check
    // then rejects it.
    UniqueFd fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!fd.isValid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return {};
    // This fails at once while a living writer's `Held` keeps its lock.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return {};
    // Taken between its listing and its lock by another sweep that removed it.
    struct stat named {};
    if (::fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named)) return {};
    return fd;
}

void removeUnheld(std::string_view name) {
    auto records = openFolder(false);
    if (!records) return;
    // `record` keeps the lock across the unlink and releases it when it goes out of scope.
    if (const UniqueFd record = openUnheld(records->get(), name); record.isValid()) {
        ::unlinkat(records->get(), std::string(name).c_str(), 0);
    }
    removeFolderIfEmpty();
}

}  // namespace tallowmere::platform::UnfinishedCopyRecords
