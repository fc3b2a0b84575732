#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::platform {

// Reads and writes on a descriptor, each going on where a signal cut it
// short (a handler installed without SA_RESTART, or a file system that
// lets signals interrupt its calls).

// What is there, up to `into.size()` bytes: the count, 0 at the end, or -1
// with errno set.
ssize_t readSome(int fd, std::span<char> into);
// All of `bytes`: 0, or the errno that stopped the write.
int writeAll(int fd, std::string_view bytes);
// The names in the folder open at `folder`, but "." and "..", in the order
// the system gives them; none, with errno set, when it cannot be read.
std::optional<std::vector<std::string>> entryNames(int folder);

}  // namespace tallowmere::platform
