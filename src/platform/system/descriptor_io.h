#pragma once

#include <sys/types.h>

#include <span>
#include <string_view>

namespace tallowmere::platform {

// Reads and writes on a descriptor, each going on where a signal cut it
// short (a handler installed without SA_RESTART, or a file system that
// lets signals interrupt its calls).

// What is there, up to `into.size()` bytes: the count, 0 at the end, or -1
// with errno set.
ssize_t readSome(int fd, std::span<char> into);
// All of `bytes`: 0, or the errno that stopped the write.
int writeAll(int fd, std::string_view bytes);

}  // namespace tallowmere::platform
