/*
 * Decides, from the code points on either side of a cut or a drop, which space a word takes along
 * and whether a space must be added. It uses ICU's character properties: blanks and white space,
 * general categories and scripts. firstCharacter and lastCharacter decode one UTF-8 code point at
 * either end of a string for these checks, and give 0, the edge, for an ill-formed one.
 */
#include "platform/text/smart_spacing.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <string_view>

namespace tallowmere::platform {

namespace {

// 0 stands for the edge, so it is never a blank.
bool isBlank(char32_t c) { return c != 0 && u_isblank(static_cast<UChar32>(c)); }

// The text's edge or a line break: nothing a space should stand next to.
bool isEdge(char32_t c) { return c == 0 || (u_isUWhiteSpace(static_cast<UChar32>(c)) && !isBlank(c)); }

int8_t generalCategoryOf(char32_t c) { return u_charType(static_cast<UChar32>(c)); }

// Letters, marks and numbers all count as parts of a word.
bool isWordCharacter(char32_t c) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Marks that close a sentence or a bracket: a word goes before them
// without a space, and after them with one.
bool isClosingMark(char32_t c) {
    const auto type = generalCategoryOf(c);
    return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION || std::u32string_view(U".,!?;:").find(c) != std::u32string_view::npos;
}

bool isOpeningMark(char32_t c) {
    const auto type = generalCategoryOf(c);
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

// Written without spaces between words, with its full-width marks.
bool isWithoutSpaces(char32_t c) {
    // These two ranges count whatever script ICU gives their characters.
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    // A failed script lookup counts as a spaced script.
    case USCRIPT_MYANMAR: return U_SUCCESS(status);
    default: return false;
    }
}

}  // namespace

// "a word b" with "word" cut sees a space on both sides and takes the one after (+1); "a word."
// sees a space and '.' and takes the one before (-1), so the full stop stays against "a".
int SmartSpacing::spaceToDeleteBeside(char32_t before, char32_t after) {
    if (isBlank(after) && (isEdge(before) || isBlank(before))) return 1;
    if (isBlank(before) && (isEdge(after) || isClosingMark(after))) return -1;
    return 0;
}

bool SmartSpacing::needsSpaceBetween(char32_t before, char32_t first) {
    // 'a' before "bc" gets a space, as does '.' before "bc"; a space or '(' before it does not,
    // since neither ends a word.
    if (before == 0 || first == 0 || isWithoutSpaces(before) || isWithoutSpaces(first)) return false;
    const bool endsWord = isWordCharacter(before) || isClosingMark(before);
    const bool beginsWord = isWordCharacter(first) || isOpeningMark(first);
    return endsWord && beginsWord;
}

char32_t SmartSpacing::firstCharacter(std::string_view text) {
    if (text.empty()) return 0;
    int32_t offset = 0;
    UChar32 c = 0;
    // U8_NEXT leaves a negative value for an ill-formed sequence, which becomes the edge's 0.
    U8_NEXT(text.data(), offset, static_cast<int32_t>(text.size()), c);
    return c < 0 ? 0 : static_cast<char32_t>(c);
}

char32_t SmartSpacing::lastCharacter(std::string_view text) {
    if (text.empty()) return 0;
    auto offset = static_cast<int32_t>(text.size());
    UChar32 c = 0;
    U8_PREV(text.data(), 0, offset, c);
    return c < 0 ? 0 : static_cast<char32_t>(c);
}

}  // namespace tallowmere::platform
