/*
 * Fills a FileVersion from stat, which follows links, or gives none whenever stat fails.
 */
#include "platform/system/file_version.h"

#include <sys/stat.h>

namespace tallowmere::platform {

std::optional<FileVersion> FileVersion::of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Masking with 07777 keeps the permission bits and drops the file-type bits.
    return FileVersion{info.st_dev,          info.st_ino,           info.st_size,
                       info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_mode & 07777};
}

}  // namespace tallowmere::platform
