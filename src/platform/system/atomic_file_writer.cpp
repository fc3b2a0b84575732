#include "platform/system/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/system/descriptor_io.h"
#include "platform/system/system_error.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;

// Names stay well under NAME_MAX once the prefix and suffix are added.
constexpr std::size_t maxNameBytesInTemporary = 200;
constexpr int creationAttempts = 64;
constexpr std::size_t suffixDigits = 16;

std::atomic<std::uint64_t> flushedWrites{0};

fs::path folderOf(const fs::path& destination) {
    fs::path folder = destination.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string temporaryStem(const fs::path& destination) {
    const std::string name = destination.filename().string();
    std::string stem(".");
    stem.append(name, 0, maxNameBytesInTemporary).append(".tmp-");
    return stem;
}

bool isTemporaryName(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || name.size() != stem.size() + suffixDigits) return false;
    for (char c : name.substr(stem.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` still names the file open as `fd`: a clean-up may have
// removed it between its creation and the writer's lock.
bool stillNamed(int fd, const fs::path& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(open, named);
}

}  // namespace

std::string AtomicFileWriter::randomSuffix() {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
        bits = static_cast<std::uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull ^
               static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&bits));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

namespace {

std::string quoted(const fs::path& path) {
    return "\u201C" + path.filename().string() + "\u201D";
}

std::string saveFailure(const fs::path& destination) {
    fs::path folder = destination.parent_path();
    return "The file " + quoted(destination) + " couldn\u2019t be saved in the folder " +
           quoted(folder.empty() ? fs::path(".") : folder);
}

// Removes the temporary file unless the write got as far as publishing it.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!published_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    void markPublished() { published_ = true; }

private:
    fs::path path_;
    bool published_ = false;
};

// Moves the finished temporary file to `destination`, without replacing an
// existing file when `replace` is false. Returns 0 or an errno.
int publish(const fs::path& temporary, const fs::path& destination, bool replace) {
    if (replace) return ::rename(temporary.c_str(), destination.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) ==
        0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE: link() fails on an existing name
    // just as atomically; the temporary name is then dropped.
    if (::link(temporary.c_str(), destination.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

// What stands at a name that is not a regular file, for a refusal, with
// the errno that says so.
std::pair<const char*, int> notRegularFile(mode_t mode) {
    if (S_ISLNK(mode)) return {"it is a link", ELOOP};
    if (S_ISDIR(mode)) return {"it is a folder", EISDIR};
    if (S_ISFIFO(mode)) return {"it is a FIFO", ENOTSUP};
    if (S_ISSOCK(mode)) return {"it is a socket", ENOTSUP};
    return {"it is a device", ENOTSUP};
}

void flushFolder(const fs::path& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems refuse fsync on folders; the rename has happened
    // either way, so this is best effort.
    if (fd.isValid()) ::fsync(fd.get());
}

}  // namespace

fs::path AtomicFileWriter::resolvedDestination(const fs::path& destination) {
    struct stat link {}, target {};
    if (::lstat(destination.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return destination;
    if (::stat(destination.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return destination;
    std::error_code error;
    fs::path resolved = fs::canonical(destination, error);
    return error ? destination : resolved;
}

Result<void> AtomicFileWriter::write(std::string_view bytes) const {
    // A person who keeps the file elsewhere, behind a link, keeps it there.
    const fs::path destination = links == Links::follow ? resolvedDestination(destination_) : destination_;
    const std::string name = destination.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return Error{ErrorCode::invalidArgument,
                     "No file name in \u201C" + destination.string() + "\u201D.", EINVAL};
    }
    if (struct stat named {}; links == Links::refuse && ::lstat(destination.c_str(), &named) == 0 &&
                              S_ISLNK(named.st_mode)) {
        return Error{ErrorCode::unsupported, saveFailure(destination) + " because it is a link.", ELOOP};
    }
    bool replace = existing_ == Existing::replace;
    if (existing_ == Existing::replaceRegularFile) {
        struct stat named {};
        if (::lstat(destination.c_str(), &named) == 0) {
            if (!S_ISREG(named.st_mode)) {
                const auto [what, errnum] = notRegularFile(named.st_mode);
                return Error{ErrorCode::unsupported, saveFailure(destination) + " because " + what + ".", errnum};
            }
            replace = true;
        } else if (errno != ENOENT) {
            return systemError(errno, saveFailure(destination));
        }
    }
    const fs::path folder = folderOf(destination);
    const std::string stem = temporaryStem(destination);

    UniqueFd fd;
    // A second descriptor of the same open file, so the lock outlives the
    // close of `fd` (which reports deferred write errors) until the rename.
    UniqueFd lockHolder;
    fs::path temporaryPath;
    for (int attempt = 0; attempt < creationAttempts && !fd.isValid(); ++attempt) {
        temporaryPath = folder / (stem + randomSuffix());
        // `mode_` from the start: the umask may narrow it, never widen it.
        fd.reset(::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        mode_ & 07777));
        if (!fd.isValid()) {
            if (errno != EEXIST) return systemError(errno, saveFailure(destination));
            continue;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            if (!stillNamed(fd.get(), temporaryPath)) fd.reset();  // taken by a clean-up; try another name
        } else if (errno == EWOULDBLOCK) {
            fd.reset();  // a clean-up holds it and will remove it
        }
        // Elsewhere the file system has no locks: go on unguarded.
    }
    if (!fd.isValid()) return systemError(EEXIST, saveFailure(destination));
    lockHolder.reset(::dup(fd.get()));
    TemporaryFile temporary(temporaryPath);

    if (onTemporaryCreated) onTemporaryCreated(temporary.path());

    if (::fchmod(fd.get(), mode_ & 07777) != 0)
        return systemError(errno, saveFailure(destination));
    if (int error = writeAll(fd.get(), bytes)) return systemError(error, saveFailure(destination));
    if (durability == Durability::flushed && ::fsync(fd.get()) != 0) {
        return systemError(errno, saveFailure(destination));
    }
    if (int error = fd.close()) return systemError(error, saveFailure(destination));

    if (int error = publish(temporary.path(), destination, replace)) {
        if (error == EEXIST) {
            return Error{
                ErrorCode::alreadyExists,
                saveFailure(destination) + " because a file with the same name already exists.",
                EEXIST};
        }
        return systemError(error, saveFailure(destination));
    }
    temporary.markPublished();
    if (durability == Durability::flushed) {
        flushFolder(folder);
        flushedWrites.fetch_add(1, std::memory_order_relaxed);
    }
    return {};
}

namespace {

// Removes the writer's unheld temporary files in `folder` whose names
// `isLeftover` accepts.
template <typename Predicate>
std::size_t removeLeftoversIn(const fs::path& folder, Predicate isLeftover) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return 0;
    std::size_t removed = 0;
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        if (!isLeftover(path.filename().string())) continue;
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A writer holds its temporary file locked; where no lock can be
        // taken it is either in use or unknowable, and stays.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (!stillNamed(fd.get(), path)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace

std::size_t AtomicFileWriter::removeLeftovers(const fs::path& destination) {
    const std::string stem = temporaryStem(destination);
    return removeLeftoversIn(folderOf(destination),
                             [&](std::string_view name) { return isTemporaryName(name, stem); });
}

std::uint64_t AtomicFileWriter::flushedWriteCount() { return flushedWrites.load(std::memory_order_relaxed); }

std::size_t AtomicFileWriter::removeLeftoversInFolder(const fs::path& folder) {
    return removeLeftoversIn(folder, [](std::string_view name) {
        // ".<any name>.tmp-<digits>": the stem of some destination's writes.
        const std::size_t marker = name.rfind(".tmp-");
        return marker != std::string_view::npos && marker > 1 && name.front() == '.' &&
               isTemporaryName(name, name.substr(0, marker + 5));
    });
}

}  // namespace tallowmere::platform
