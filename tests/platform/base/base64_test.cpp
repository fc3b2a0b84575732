/*
 * Checks base64Encoded against fixed texts for every input length remainder, and against Python's
 * decoder for all 256 byte values in a single string.
 */
#include "platform/base/base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tallowmere::platform {
namespace {

// Views the string's chars as an unsigned byte span for the encoder.
std::string encoded(const std::string& bytes) {
    return base64Encoded({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Lengths 0 to 6 cover remainders 0, 1 and 2 of three. One leftover byte gives two digits and
// "==", and two give three digits and "=".
TEST(Base64Test, EncodesEveryRemainderWithItsPaddingAndEveryDigit) {
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // The top bits of every byte, and the last two digits.
        {"\xff\xfe\xfd", "//79"},
        {"\xfb\xef\xbe", "++++"},
        {std::string("\0\0", 2), "AAA="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encoded(c.bytes), c.text);
    }
}

TEST(Base64Test, EveryByteValueRoundsTripThroughPythonsDecoder) {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    const std::string text = encoded(bytes);
    // The test needs python3 on the path. validate=True makes Python reject any character outside
    // the alphabet. If popen fails, output stays empty and the comparison below fails.
    const std::string command =
        "python3 -c 'import base64,sys; sys.stdout.write(base64.b64decode(sys.argv[1], validate=True).hex())' " + text;
    // Python's own reading of the text.
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
        ::pclose(pipe);
    }
    // Builds the lowercase hex Python's hex() would print for the original bytes.
    std::string hex;
    for (unsigned char c : bytes) {
        static constexpr char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    EXPECT_EQ(output, hex);
    // 256 bytes are 85 full groups plus one leftover byte. That makes 86 groups of 4, or 344
    // characters, so any inserted line break would change the size.
    EXPECT_EQ(text.size(), 344u) << "one line, no breaks";
}

}  // namespace
}  // namespace tallowmere::platform
