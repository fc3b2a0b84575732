#include "platform/gfx/line_wrap_profile.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tallowmere::platform {
namespace {

// Each character 10 wide; a line may start after white space or after a
// hyphen, as the shaper's break rules say for Latin text.
LineWrapProfile profileOf(std::string_view text) {
    std::vector<LineWrapProfile::Character> characters;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool breakBefore = i > 0 && text[i] != ' ' && (text[i - 1] == ' ' || text[i - 1] == '-');
        characters.push_back({10, breakBefore, text[i] == ' '});
    }
    return LineWrapProfile(std::move(characters), 15);
}

TEST(LineWrapProfileTest, WrapsAtTheLastBreakThatFitsWithoutItsSpace) {
    struct Case {
        const char* text;
        double width;
        int lines;
        std::optional<Size> expected;
    } cases[] = {
        {"ab cd ef", 100, 0, Size{80, 15}},           // fits whole
        {"ab cd ef", 55, 0, Size{50, 30}},            // "ab cd" | "ef"
        {"ab cd ef", 45, 0, Size{20, 45}},            // "ab" | "cd" | "ef"
        {"ab cd ef", 45, 2, Size{20, 30}},            // the first two lines
        {"ab cd ef", 25, 0, Size{20, 45}},            // the space past the width does not count
        {"ab  cd", 35, 0, Size{30, 30}},              // only the last space before a break is dropped
        {"ab cd ef", 50.3, 0, std::nullopt},          // a line's end too near the width to tell
        {"ab cd ef", 79.8, 0, std::nullopt},          // the whole text too near the width
        {"abcdef gh", 40, 0, std::nullopt},           // a word wider than the width breaks inside it
        {"ab-cd ef", 45, 0, std::nullopt},            // a break after a hyphen
        {"ab cd ", 100, 0, std::nullopt},             // trailing white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        EXPECT_EQ(profileOf(c.text).wrapped(c.width, c.lines), c.expected);
    }
}

TEST(LineWrapProfileTest, AnswersNothingWhereWidthsAreNotOrdered) {
    EXPECT_EQ(LineWrapProfile({{10, false, false}, {-4, false, false}}, 15).wrapped(100, 0), std::nullopt);
    EXPECT_EQ(LineWrapProfile({}, 15).wrapped(100, 0), std::nullopt);
}

}  // namespace
}  // namespace tallowmere::platform
