#include "platform/runtime/process_end.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tallowmere::platform {

namespace {
std::atomic<int> holds = 0;
}  // namespace

void ProcessEnd::hold() { ++holds; }

void ProcessEnd::release() { --holds; }

int ProcessEnd::finish(int status) {
    if (holds.load() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace tallowmere::platform
