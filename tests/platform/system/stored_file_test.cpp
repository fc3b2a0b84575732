/*
 * Checks that a StoredFile with a size limit refuses any write larger than that limit, keeping the
 * earlier contents, and accepts a write at the limit that then reads back. Each case writes a run
 * of 'x' bytes of one size and compares the file with either those bytes or what it held before. A
 * refusal carries invalidArgument with EFBIG.
 */
#include "platform/system/stored_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/system/files.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

using StoredFileTest = testing::TallowmereTest;

// A store never saves what its next read would refuse: that read would
// cost the person every setting in it at the next start.
TEST_F(StoredFileTest, AWriteTheNextReadCouldNotTakeIsRefusedAndTheFileStays) {
    constexpr std::size_t megabyte = 1024 * 1024;
    const fs::path path = home() / "store.json";
    // The limit is 1048576 bytes; the case one byte over shows a write of exactly this size still
    // passes.
    const StoredFile store(path, /*sizeLimit=*/megabyte);
    ASSERT_TRUE(store.write("earlier", 0600));

    struct Case {
        const char* name;
        std::size_t size;
        bool written;
    } cases[] = {
        {"at the limit", megabyte, true},
        {"one byte over", megabyte + 1, false},
        {"half as large again", megabyte * 3 / 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Files::readText(path).valueOr(std::string());
        const std::string bytes(c.size, 'x');
        const auto written = store.write(bytes, 0600);
        ASSERT_EQ(written.ok(), c.written);
        EXPECT_TRUE(Files::readText(path).valueOr(std::string()) == (c.written ? bytes : before))
            << "the file does not hold what it should";
        // Home holds only store.json here, so one entry means no temporary file was left by either
        // outcome.
        EXPECT_EQ(std::distance(fs::directory_iterator(home()), fs::directory_iterator()), 1)
            << "a temporary file was left beside the store";
        if (c.written) {
            EXPECT_TRUE(store.read()) << "what was written cannot be read back";
        } else {
            EXPECT_EQ(written.error().code, ErrorCode::invalidArgument);
            EXPECT_EQ(written.error().systemCode, EFBIG);
        }
    }
    // 1572864 bytes, which the message below shows as "1.5 MB" against the "1 MB" limit.
    const auto refused = store.write(std::string(megabyte * 3 / 2, 'x'), 0600);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "The file \u201Cstore.json\u201D wasn\u2019t saved: at 1.5 MB it would be larger than the 1 MB "
              "the program reads back at its start");
}

}  // namespace
}  // namespace tallowmere::platform
