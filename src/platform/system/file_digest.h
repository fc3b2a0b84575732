#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace tallowmere::platform {

enum class DigestAlgorithm { md5, sha1, sha224, sha256, sha384, sha512, sha512_224, sha512_256 };

// Message digests as lower-case hexadecimal text.
namespace FileDigest {
// Why no digest can be made in this process: the library that makes them
// could not be loaded, or (asked before the first digest, in a child
// process) does not work. Nothing when digests work.
std::optional<std::string> whyUnavailable();
// Whether every digest of a known text is the one its standard gives: the
// trial of the library in a child process, which nothing else should call.
bool knownAnswersHold();
// Empty when no digest can be made.
std::string hex(std::string_view bytes, DigestAlgorithm algorithm);
// Streams the file, so a large file is never held in memory. Run on a
// queue asked to stop, it ends at its next read (cancelled).
Result<std::string> hexOfFile(const std::filesystem::path& path, DigestAlgorithm algorithm);
}  // namespace FileDigest

}  // namespace tallowmere::platform
