#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/data.h"
#include "platform/base/date.h"
#include "platform/base/property_value.h"
#include "platform/base/result.h"
#include "platform/system/file_policies.h"

namespace tallowmere::platform {

// A stored file that could not be read, and where it went.
struct UnreadableFile {
    std::filesystem::path path;
    // Empty when it could not be moved: it then stays where it is, and the
    // store does not write over it.
    std::optional<std::filesystem::path> keptAs;
};

// A file the program keeps one of its own stores in (the preferences, the
// configuration mirror, the saved layouts ...). Whatever stands at its path,
// a read of it ends at once: only a regular file is read (a link to one is
// followed, for a person who keeps the store elsewhere), without blocking,
// and never past the store's size limit. What cannot be read is kept aside,
// and the system log says where. A write the next read could not take is
// refused, so a store never saves what would cost it everything at its next
// start.
class StoredFile {
public:
    // Large enough for any list a person builds by hand, small enough to read
    // at the start without a wait.
    static constexpr std::size_t defaultSizeLimit = 8 * 1024 * 1024;

    explicit StoredFile(std::filesystem::path path, std::size_t sizeLimit = defaultSizeLimit)
        : path_(std::move(path)), sizeLimit_(sizeLimit) {}

    const std::filesystem::path& path() const { return path_; }
    std::size_t sizeLimit() const { return sizeLimit_; }

    // Removes what saves cut short by a crash left beside the file, then
    // reads it: the store's read at its start. notFound means nothing is
    // stored yet; any other failure, that something is there which cannot be
    // read.
    Result<Data> read() const;
    // The same, read as a property list: an XML one in pieces, so a large
    // store is never held whole beside its values.
    Result<PropertyValue> readPropertyList() const;

    // Replaces the file in one step with exactly `mode` (AtomicFileWriter),
    // after removing what earlier saves cut short left beside it. Bytes over
    // the size limit are refused (invalidArgument, EFBIG) and the file stays
    // as it was.
    Result<void> write(std::string_view bytes, mode_t mode, Durability durability = Durability::flushed,
                       std::function<void(const std::filesystem::path& temporary)> onTemporaryCreated = {}) const;

    // "9.1 MB": a size as the messages about stores give it.
    static std::string describeSize(std::size_t bytes);

    // Moves what could not be read aside (Files::keepAside) and writes one
    // system-log line naming the file and where it went, or why it stayed.
    UnreadableFile keepAside(Date now) const;

private:
    // Removes the temporary files of this store's writes that a crash left,
    // beside the file and beside what its link names.
    void removeLeftovers() const;

    std::filesystem::path path_;
    std::size_t sizeLimit_;
};

}  // namespace tallowmere::platform
