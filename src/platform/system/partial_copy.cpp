#include "platform/system/partial_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/system_error.h"
#include "platform/system/system_log.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view copyMarker = ".copying-";
constexpr std::size_t suffixLength = 16;
// Names stay under NAME_MAX with the marker and the suffix added.
constexpr std::size_t keptNameBytes = 200;
// A record holds one path.
constexpr std::size_t recordLimit = 8192;
constexpr std::string_view recordExtension = ".copy";

bool isHexSuffix(std::string_view text) {
    if (text.size() != suffixLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Whether `name` is of the partial copies' pattern: ".<name>.copying-<suffix>".
bool isCopyName(std::string_view name) {
    const std::size_t marker = name.rfind(copyMarker);
    return name.size() > 1 && name.front() == '.' && marker != std::string_view::npos && marker > 1 &&
           isHexSuffix(name.substr(marker + copyMarker.size()));
}

// Moves `from` to `to` unless something stands there; 0 or an errno.
int renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: looked at just before.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Opens the record at `path` for the sweep, locked; invalid when it is not
// a regular file or a living copy holds it.
UniqueFd openUnheldRecord(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return {};
    // Taken between its listing and its lock by a sweep that removed it.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_ino != info.st_ino || named.st_dev != info.st_dev) return {};
    return fd;
}

std::string readRecord(int fd) {
    std::string text(recordLimit + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t count = readSome(fd, std::span(text).subspan(filled));
        if (count <= 0) break;
        filled += static_cast<std::size_t>(count);
        if (filled == text.size()) break;
    }
    text.resize(filled);
    return text;
}

}  // namespace

fs::path PartialCopy::recordFolder() {
    return Paths::applicationSupport() / AppContext::current().bundleIdentifier() / "Unfinished Copies";
}

std::optional<fs::path> PartialCopy::recordedCopy(std::string_view record) {
    if (record.empty() || record.size() > recordLimit || record.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path path{std::string(record)};
    if (!path.is_absolute()) return std::nullopt;
    for (const auto& part : path) {
        if (part == "." || part == "..") return std::nullopt;
    }
    if (!isCopyName(path.filename().string())) return std::nullopt;
    return path;
}

Result<PartialCopy> PartialCopy::begin(const fs::path& target) {
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return Error{ErrorCode::invalidArgument, "No item name in \u201C" + target.string() + "\u201D.", EINVAL};
    }
    const std::string suffix = AtomicFileWriter::randomSuffix();
    // The folder as the record will name it: whole, without links or dots.
    std::error_code ignored;
    fs::path folder = fs::weakly_canonical(fs::absolute(target.parent_path(), ignored), ignored);
    fs::path copy = folder / ("." + name.substr(0, keptNameBytes) + std::string(copyMarker) + suffix);

    // The record appears whole and already locked: written under a name the
    // sweep takes for a dead writer's, then renamed.
    const fs::path records = recordFolder();
    const fs::path record = records / (suffix + std::string(recordExtension));
    const fs::path unfinished = records / ("." + suffix);
    UniqueFd lock;
    int error = 0;
    if (auto made = Files::createDirectories(records, 0700); !made) {
        error = made.error().systemCode != 0 ? made.error().systemCode : EIO;
    } else if (lock.reset(::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
               !lock.isValid()) {
        error = errno;
    } else {
        error = ::flock(lock.get(), LOCK_EX) == 0 ? writeAll(lock.get(), copy.native()) : errno;
        if (error == 0) error = renameWithoutReplacing(unfinished, record);
        if (error != 0) ::unlink(unfinished.c_str());
    }
    if (error != 0) {
        // The copy is still never left as if whole; only a sweep will not find it.
        SystemLog::shared().log("Unfinished Copies: the copy to " + target.string() +
                                " goes unrecorded: " + systemReason(error));
        return PartialCopy(target, std::move(copy), {}, {});
    }
    return PartialCopy(target, std::move(copy), record, std::move(lock));
}

PartialCopy::~PartialCopy() {
    if (!live_) return;
    // Left for the next start: the program is quitting and must not wait.
    if (SerialQueue::isStopRequested()) return;
    if (Files::removeItem(path_)) forgetRecord();
}

Result<void> PartialCopy::publish() {
    if (const int error = renameWithoutReplacing(path_, target_); error != 0) {
        if (error == EEXIST || error == ENOTEMPTY) {
            return Error{ErrorCode::alreadyExists, "An item named \u201C" + target_.filename().string() +
                                                       "\u201D already exists.", EEXIST};
        }
        return systemError(error, "The copy couldn\u2019t be named \u201C" + target_.filename().string() + "\u201D");
    }
    live_ = false;
    forgetRecord();
    return {};
}

void PartialCopy::forgetRecord() {
    if (record_.empty()) return;
    ::unlink(record_.c_str());
    lock_.reset();
    // Only when it is empty: the next start then finds nothing to look at.
    ::rmdir(record_.parent_path().c_str());
}

bool PartialCopy::mayHaveLeftovers() {
    struct stat info {};
    return ::lstat(recordFolder().c_str(), &info) == 0;
}

std::size_t PartialCopy::sweepLeftovers() {
    const fs::path folder = recordFolder();
    std::vector<std::string> names;
    if (DIR* stream = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(stream)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(stream);
    }
    std::size_t removed = 0;
    for (const std::string& name : names) {
        if (SerialQueue::isStopRequested()) return removed;
        const fs::path path = folder / name;
        const UniqueFd record = openUnheldRecord(path);
        if (!record.isValid()) continue;
        // A record a copy was writing when its process died names nothing yet.
        const bool written = name.ends_with(recordExtension);
        const auto copy = written ? recordedCopy(readRecord(record.get())) : std::nullopt;
        if (written && !copy) SystemLog::shared().log("Unfinished Copies: " + name + " names no copy; removed");
        if (copy) {
            if (!Files::removeItem(*copy)) continue;  // stopped, or stuck: the record stays for a later sweep
            ++removed;
        }
        ::unlink(path.c_str());
    }
    ::rmdir(folder.c_str());
    return removed;
}

}  // namespace tallowmere::platform
