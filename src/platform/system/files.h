#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/data.h"
#include "platform/base/date.h"
#include "platform/base/result.h"
#include "platform/system/file_policies.h"
#include "platform/system/unique_fd.h"

namespace tallowmere::platform {

// The file operations the program's own files need. Failures are values:
// a missing file is ErrorCode::notFound, a name already taken
// ErrorCode::alreadyExists, anything else its own code (system_error.h).
namespace Files {

// Files the program writes for the user: readable by others, as on a Mac.
constexpr mode_t defaultFileMode = 0644;
constexpr mode_t defaultFolderMode = 0755;

// Far more than any file the program reads whole, far less than would
// stall it or run it out of memory.
constexpr std::size_t defaultReadLimit = 64 * 1024 * 1024;

// The whole file. A missing file is notFound, so callers can tell "nothing
// stored yet" from "stored but unreadable". Only a regular file is read (a
// link is followed to one unless refused): a device, a pipe, a socket or a
// folder is unsupported and never opened for reading, so a read never blocks
// nor runs on for ever; a file larger than `limit` is ioFailed (EFBIG).
Result<Data> read(const std::filesystem::path& path, std::size_t limit = defaultReadLimit,
                  Links links = Links::follow);
Result<std::string> readText(const std::filesystem::path& path, std::size_t limit = defaultReadLimit,
                             Links links = Links::follow);

// A file opened as `read` opens it (the same refusals), read in pieces: for
// a large file that is used as it comes in, never held whole.
class FileReader {
public:
    // Its size when opened.
    std::size_t size() const { return size_; }
    // Its next bytes, at the start of `into`: how many, 0 at its end. A file
    // that grows past the limit while it is read is refused as `read`
    // refuses it.
    Result<std::size_t> read(std::span<char> into);

private:
    friend Result<FileReader> openForReading(const std::filesystem::path&, std::size_t, Links);
    FileReader(UniqueFd file, std::filesystem::path path, std::size_t size, std::size_t limit);

    UniqueFd file_;
    std::filesystem::path path_;
    std::size_t size_;
    std::size_t limit_;
    std::size_t read_ = 0;
};

Result<FileReader> openForReading(const std::filesystem::path& path, std::size_t limit = defaultReadLimit,
                                  Links links = Links::follow);

// Replaces the file in one step with exactly `mode` (see AtomicFileWriter).
Result<void> writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                             mode_t mode = defaultFileMode);
Result<void> writeAtomically(const std::filesystem::path& path, const Data& bytes,
                             mode_t mode = defaultFileMode);

// Writes a new file, or replaces a regular file, in one step with exactly
// `mode`; whatever else stands at the path (a link, a folder, a device, a
// FIFO, a socket) is left as it is and the write refused, saying what it is.
// For a path a person names, where the program must not write through a
// link nor replace a system's device.
Result<void> writeNewOrRegularFile(const std::filesystem::path& path, const Data& bytes,
                                   mode_t mode = defaultFileMode);

// Creates the file only if nothing has the name yet (alreadyExists
// otherwise); the file appears whole, as with writeAtomically.
Result<void> createExclusively(const std::filesystem::path& path, std::string_view bytes,
                               mode_t mode = defaultFileMode);
Result<void> createExclusively(const std::filesystem::path& path, const Data& bytes,
                               mode_t mode = defaultFileMode);

// Writes `bytes` to a new file in `folder` named
// "<stem>-<yyyyMMddTHHmmssZ><extension>" (with "-2", "-3" ... after the time
// when that name is taken), never over another file, as createExclusively
// does. For what the program moves out of a store. Returns the new path.
Result<std::filesystem::path> createTimestamped(const std::filesystem::path& folder, std::string_view stem,
                                                std::string_view extension, std::string_view bytes, Date now,
                                                mode_t mode = defaultFileMode);

// Creates an empty file only if nothing has the name yet (alreadyExists
// otherwise), with exactly `mode`.
Result<void> createEmptyExclusively(const std::filesystem::path& path, mode_t mode = defaultFileMode);

// Creates the folder and any missing parents, each with exactly `mode`.
// Folders that exist already are left as they are.
Result<void> createDirectories(const std::filesystem::path& path, mode_t mode = defaultFolderMode);

// Renames a stored file that could not be read to
// "<name>.unreadable-<yyyyMMddTHHmmssZ>" beside it (with "-2", "-3" ... when
// that name is taken), so that a fresh file can be written without losing
// the old one. Returns the new path.
Result<std::filesystem::path> keepAside(const std::filesystem::path& path, Date now);

// Items of folders, as a file manager acts on them. The hidden mark of an
// item (its name in the folder's ".hidden", see HiddenFlag) travels with it
// when it is moved or copied; ".hidden" itself is bookkeeping, not an item.

// The folder's direct entries, hidden ones included, ".hidden" left out,
// sorted by name; subfolders are not entered.
Result<std::vector<std::filesystem::path>> contentsOfDirectory(const std::filesystem::path& folder);
// The entries a file viewer shows: dot files and what the folder's list
// hides left out, folders first, each group by name. Empty when the folder
// cannot be read.
std::vector<std::filesystem::path> shownItemsOfFolder(const std::filesystem::path& folder);

// Whether something is at `path`, following symbolic links; `isDirectory`
// tells whether it is a folder.
bool fileExists(const std::filesystem::path& path, bool* isDirectory = nullptr);

// What is at `path` itself (a link is not followed); nothing when nothing is.
enum class FileKind { regular, directory, symbolicLink, other };
std::optional<FileKind> kindOf(const std::filesystem::path& path);

// Whether `inner` is `outer` or lies inside it, after resolving links and
// "." and "..".
bool isSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

enum class HiddenMark { carry, drop };

// Moves an item to `to`, never replacing anything there (alreadyExists).
// Across file systems it is copied (as copyItem copies), flushed, and only
// then is the source removed; a copy that fails leaves the source as it was
// and no partial item behind, and a stop during the source's removal leaves
// the rest of the source beside the whole copy, recorded so that the next
// start tells the person (PartialCopySweeper). A folder is never moved
// into itself.
Result<void> moveItem(const std::filesystem::path& from, const std::filesystem::path& to,
                      HiddenMark mark = HiddenMark::carry);

// Copies an item (a folder with everything in it) to `to`, which must not
// exist; links are copied as links, modes and modification times kept. A
// folder is never copied into itself. The copy is made under a hidden name
// beside `to` and takes the name only once whole (PartialCopy): a copy that
// fails leaves nothing behind, whatever modes its folders took, and one
// whose queue is asked to stop (cancelled) leaves nothing at `to` and its
// part for the next start to remove, without waiting for that. Entries are
// copied in name order.
Result<void> copyItem(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes an item and everything in it; nothing there is success. On a
// queue asked to stop it ends at the next entry (cancelled), leaving the
// rest.
Result<void> removeItem(const std::filesystem::path& path);

// Removes a regular file the program made; nothing there is success. A
// link, a folder or anything else at the path is left as it is and the
// removal refused, so a clean-up never reaches through a link.
Result<void> removeOwnFile(const std::filesystem::path& path);

}  // namespace Files

}  // namespace tallowmere::platform
