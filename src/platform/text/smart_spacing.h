#pragma once

#include <string_view>

namespace tallowmere::platform {

// The spaces between words when whole words are cut, pasted or dropped, as
// the Mac keeps them: a word cut from between two spaces takes one along,
// so no two are left side by side, and a word put down against another
// gets a space between them. Characters are code points; 0 stands for the
// text's edge. Scripts written without spaces between words (Chinese,
// Japanese, Thai ...) never get one.
namespace SmartSpacing {

// Which space a word cut from between `before` and `after` takes along:
// the one after it (+1), the one before it (-1) or none (0).
int spaceToDeleteBeside(char32_t before, char32_t after);
// Whether words starting with `first` need a space after `before`.
bool needsSpaceBetween(char32_t before, char32_t first);

// The first and last code points of `text`; 0 when it is empty.
char32_t firstCharacter(std::string_view text);
char32_t lastCharacter(std::string_view text);

}  // namespace SmartSpacing

}  // namespace tallowmere::platform
