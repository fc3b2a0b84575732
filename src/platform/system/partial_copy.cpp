#include "platform/system/partial_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/runtime/serial_queue.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/made_item_removal.h"
#include "platform/system/system_error.h"
#include "platform/system/system_log.h"

namespace tallowmere::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view copyMarker = ".copying-";
// Names stay under NAME_MAX with the marker and the suffix added.
constexpr std::size_t keptNameBytes = 200;

// `path` as a record names it: its folder whole, without links or dots,
// so that the sweep can walk it without following any.
fs::path recordedPath(const fs::path& path) {
    std::error_code ignored;
    return fs::weakly_canonical(fs::absolute(path.parent_path(), ignored), ignored) / path.filename();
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

// Holds a record of `what`, or says in the log that it goes unrecorded.
UnfinishedCopyRecords::Held recordOrSay(const UnfinishedCopyRecord& record, const std::string& what) {
    auto held = UnfinishedCopyRecords::hold(record);
    if (held) return std::move(*held);
    const int reason = held.error().systemCode != 0 ? held.error().systemCode : EIO;
    SystemLog::shared().log("Unfinished Copies: " + what + " goes unrecorded: " + systemReason(reason));
    return {};
}

}  // namespace

Result<PartialCopy> PartialCopy::begin(const fs::path& target) {
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return Error{ErrorCode::invalidArgument, "No item name in \u201C" + target.string() + "\u201D.", EINVAL};
    }
    const fs::path whole = recordedPath(target);
    fs::path copy = whole.parent_path() /
                    ("." + name.substr(0, keptNameBytes) + std::string(copyMarker) + AtomicFileWriter::randomSuffix());
    // Unrecorded, the copy is still never left as if whole; only a sweep will not find it.
    auto record = recordOrSay(UnfinishedCopyRecord::copyUnderWay(copy), "the copy to " + target.string());
    return PartialCopy(whole, std::move(copy), std::move(record));
}

PartialCopy::~PartialCopy() {
    if (!live_) return;
    // Left for the next start: the program is quitting and must not wait.
    if (SerialQueue::isStopRequested()) return;
    const auto removal = MadeItemRemoval::remove(path_);
    if (!removal.leftSomething()) {
        record_.forget();
        return;
    }
    if (removal.kind == MadeItemRemoval::Outcome::Kind::stopped) return;
    // The record stays: the next start tries again.
    SystemLog::shared().log("Unfinished Copies: left " + path_.string() + ": " + removal.reason());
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
    record_.forget();
    return {};
}

SourceRemoval SourceRemoval::begin(const fs::path& source, const fs::path& copy) {
    return SourceRemoval(recordOrSay(UnfinishedCopyRecord::sourceBeingRemoved(recordedPath(source), recordedPath(copy)),
                                     "the removal of the moved " + source.string()));
}

SourceRemoval::~SourceRemoval() {
    if (!SerialQueue::isStopRequested()) record_.forget();
}

}  // namespace tallowmere::platform
