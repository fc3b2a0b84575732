#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tallowmere::platform {

// One state of a file, told apart from another without reading it: the file
// its name leads to (a replacement by rename is a new file), its size, the
// moment its contents last changed and its permissions. A program that
// knows what it last wrote or read can skip rewriting the same bytes while
// the version holds; a file opened to others since is a new version, and
// the rewrite closes it again.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    mode_t mode = 0;

    // The version of the file `path` names (through a link), or none when
    // nothing is there.
    static std::optional<FileVersion> of(const std::filesystem::path& path);

    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

}  // namespace tallowmere::platform
