#pragma once

#include <filesystem>
#include <iterator>
#include <system_error>
#include <thread>

namespace tallowmere::testing {

// How many threads this process has now. ThreadSanitizer starts a thread of
// its own when the process makes its first one, so one is made and ended
// before the first count: the counts then differ only by what the code under
// test makes.
inline long threadsOfThisProcess() {
    [[maybe_unused]] static const bool firstThreadMade = [] {
        std::thread([] {}).join();
        return true;
    }();
    std::error_code error;
    return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/task", error),
                                           std::filesystem::directory_iterator()));
}

// How many file descriptors this process holds open now.
inline long descriptorsOfThisProcess() {
    std::error_code error;
    return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/fd", error),
                                           std::filesystem::directory_iterator()));
}

}  // namespace tallowmere::testing
