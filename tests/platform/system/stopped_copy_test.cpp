// A copy on a background queue that the program stops (it is quitting):
// it ends within a step and leaves nothing half written.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/app_context.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/files.h"
#include "support/fixture.h"
#include "support/patience.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;
using StoppedCopyTest = testing::TallowmereTest;

TEST_F(StoppedCopyTest, ACopyStoppedHalfwayLeavesNeitherThePartialTargetNorATemporaryFile) {
    const fs::path folder = home() / "work";
    fs::create_directories(folder / "disk image");
    const fs::path source = folder / "disk image" / "image.dmg";
    ASSERT_TRUE(Files::writeAtomically(source, std::string_view("image")).ok());
    // Two gigabytes, mostly a hole: a copy that is not stopped writes them
    // all in a second or two, so it is done well before the test gives up.
    fs::resize_file(source, std::uintmax_t(2) << 30);
    const fs::path target = folder / "copy";

    AppContext threaded;  // background queues on threads of their own
    std::optional<Result<void>> copied;
    {
        SerialQueue queue("com.quenlow.tallowmere.copying");
        queue.async([&] { copied = Files::copyItem(folder / "disk image", target); });
        const auto deadline = std::chrono::steady_clock::now() + testing::patience();
        std::error_code error;
        while (fs::file_size(target / "image.dmg", error) == 0 || error) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the copy never began";
            ::poll(nullptr, 0, 1);
        }
        queue.stop();
    }
    ASSERT_TRUE(copied.has_value());
    ASSERT_FALSE(copied->ok()) << "the copy ran to its end";
    EXPECT_EQ(copied->error().code, ErrorCode::cancelled);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"disk image"}) << "something of the copy was left";
}

}  // namespace
}  // namespace tallowmere::platform
