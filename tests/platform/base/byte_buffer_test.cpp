#include "platform/base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// A file's bytes read at the start go into huge pages whole only when the
// buffer begins on a huge-page boundary; the pages at a loose start and end
// are each a fault of their own.
TEST(ByteBufferTest, ALargeBufferBeginsAndEndsOnHugePageBoundaries) {
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    for (const std::size_t size : {std::size_t{2} << 20, (std::size_t{5} << 20) + 1}) {
        ByteBuffer buffer;
        buffer.resize(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % hugePage, 0u) << size;
        EXPECT_EQ(buffer.capacity() % hugePage, 0u) << size;
        EXPECT_GE(buffer.capacity(), size);
    }
}

}  // namespace
}  // namespace tallowmere::platform
