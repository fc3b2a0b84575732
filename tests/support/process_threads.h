#pragma once

#include <filesystem>
#include <iterator>
#include <system_error>

namespace tallowmere::testing {

// How many threads this process has now.
inline long threadsOfThisProcess() {
    std::error_code error;
    return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/task", error),
                                           std::filesystem::directory_iterator()));
}

}  // namespace tallowmere::testing
