#include "platform/base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace tallowmere::platform {
namespace {

// What a buffer holds survives its growing and its shrinking, as a file's
// bytes must while a read finds it longer than it was.
TEST(ByteBufferTest, KeepsWhatItHoldsAsItGrowsAndShrinks) {
    ByteBuffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    buffer.resize(3);
    std::memcpy(buffer.data(), "abc", 3);
    buffer.resize(2);
    buffer.reserve(1);
    EXPECT_EQ(buffer.capacity(), 3u) << "a smaller reserve gave memory back";
    buffer.resize(3 << 20);
    EXPECT_GE(buffer.capacity(), std::size_t{3} << 20);
    buffer.data()[(3 << 20) - 1] = 'z';
    buffer.resize(2);
    EXPECT_EQ(std::string_view(buffer.bytes().data(), buffer.bytes().size()), "ab");
}

}  // namespace
}  // namespace tallowmere::platform
