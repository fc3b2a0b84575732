#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/system/file_policies.h"

namespace tallowmere::platform {

// Writes one file so that readers see either the old contents or the whole
// new contents, never a part, and never a moment where the file is more open
// than `mode`:
//
//   1. a temporary file is created in the destination's folder with
//      O_CREAT|O_EXCL and `mode` (the umask can only narrow it), then set to
//      exactly `mode`;
//   2. the bytes are written and flushed to the disk;
//   3. it is renamed over the destination and the folder is flushed.
//
// Unflushed, steps 2 and 3 leave the flushing to the system: readers still
// see the old file or the whole new one, but a power cut soon after may
// lose the new one. That suits a file holding only what the program would
// make again (its default values), which need not wait for the disk.
//
// Any failure removes the temporary file and leaves the destination as it was.
// A process killed mid-write leaves its temporary file behind
// (".<name>.tmp-<16 hex digits>"); `removeLeftovers` clears them at the next
// start. The writer holds an flock on its temporary file for as long as it
// exists, so the clean-up never takes a file from a write under way.
class AtomicFileWriter {
public:
    enum class Existing {
        replace,  // an existing file is replaced in one step
        keep,     // an existing file stays and the write fails with alreadyExists
        // Only a regular file is replaced: anything else at the name (a
        // link, a folder, a device, a FIFO, a socket) stays as it is and the
        // write fails (unsupported), saying what stands there; and where
        // nothing stood, nothing that appears meanwhile is replaced.
        replaceRegularFile,
    };

    AtomicFileWriter(std::filesystem::path destination, mode_t mode,
                     Existing existing = Existing::replace)
        : destination_(std::move(destination)), mode_(mode), existing_(existing) {}

    const std::filesystem::path& destination() const { return destination_; }
    mode_t mode() const { return mode_; }

    // A destination that is a link to a regular file is written where the
    // link points, and stays a link; with Links::refuse a link is not
    // written at all (unsupported, ELOOP), and a link put there meanwhile is
    // replaced, never written through.
    Result<void> write(std::string_view bytes) const;

    // Where a write to `destination` lands: the regular file a link names,
    // else the destination itself.
    static std::filesystem::path resolvedDestination(const std::filesystem::path& destination);

    // Removes the temporary files that writes to `destination` left beside it
    // when their process died: only names of the writer's own pattern, only
    // regular files, and only those no writer holds. Returns how many went.
    static std::size_t removeLeftovers(const std::filesystem::path& destination);
    // The same for every destination in `folder`, for a folder of files
    // whose names are not known in advance (dated backups).
    static std::size_t removeLeftoversInFolder(const std::filesystem::path& folder);

    // How many writes of this process have waited for the disk: what a
    // start or an action costs in flushes.
    static std::uint64_t flushedWriteCount();

    // Sixteen random lower-case hex digits: the end of the writer's
    // temporary names, and of other names that must not meet one another.
    static std::string randomSuffix();

    // Fires right after the temporary file is created, before it is written
    // to or its mode is adjusted: the earliest moment another process could
    // open it. Tests look at the file here.
    std::function<void(const std::filesystem::path& temporary)> onTemporaryCreated;
    Links links = Links::follow;
    Durability durability = Durability::flushed;

private:
    std::filesystem::path destination_;
    mode_t mode_;
    Existing existing_;
};

}  // namespace tallowmere::platform
