#pragma once

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace tallowmere::testing {

// Another program swapping what two names hold, as fast as it can, until
// this goes: what a test reads or copies at one of them may change between
// its look and its open.
class NameSwapper {
public:
    NameSwapper(std::filesystem::path first, std::filesystem::path second)
        : swapper_([this, first = std::move(first), second = std::move(second)] {
              while (swapping_) ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
          }) {}
    ~NameSwapper() {
        swapping_ = false;
        swapper_.join();
    }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

private:
    std::atomic<bool> swapping_{true};
    std::thread swapper_;
};

}  // namespace tallowmere::testing
