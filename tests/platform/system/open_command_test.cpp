#include "platform/system/open_command.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

TEST(OpenCommandTest, TheProgramStartsAnewFromItsOwnFileNotFromTheProcLink) {
    // A process started from "/proc/self/exe" shows as "exe" in top and as
    // "/proc/self/exe" in ps.
    const fs::path own = OpenCommand::ownExecutable();
    EXPECT_EQ(own, fs::canonical("/proc/self/exe"));
}

}  // namespace
}  // namespace tallowmere::platform
