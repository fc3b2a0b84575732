/*
 * Turns a password field's text into the bullets it shows and maps offsets between the two. The
 * shown string has one bullet per grapheme, and offsets convert through the text's grapheme
 * boundaries, so an offset inside a character maps to that character's bullet.
 */
#include "platform/ui/secure_text_field.h"

#include <algorithm>
#include <string_view>

#include "platform/base/text.h"

namespace tallowmere::platform {

namespace {

constexpr std::string_view bullet = "•";

}  // namespace

std::shared_ptr<SecureTextField> SecureTextField::make(std::string text) {
    auto field = std::shared_ptr<SecureTextField>(new SecureTextField({}));
    field->setStringValue(std::move(text));
    return field;
}

std::string SecureTextField::displayedText() const {
    std::string bullets;
    // Counts graphemes rather than bytes, so a multi-byte character still shows as a single
    // bullet.
    for (std::size_t i = Text::graphemeCount(stringValue()); i > 0; --i) bullets += bullet;
    return bullets;
}

// One bullet per character: an offset of the text is the bullets of the
// characters before it.
std::size_t SecureTextField::displayedOffset(std::size_t offset) const {
    const auto boundaries = Text::graphemeBoundaries(stringValue());
    // Index of the last boundary at or before `offset`. With boundaries {0, 1, 5}, offset 3 gives
    // upper_bound index 2, minus one is 1 character, so one bullet's bytes.
    const auto characters = std::upper_bound(boundaries.begin(), boundaries.end(), offset) - boundaries.begin() - 1;
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, characters)) * bullet.size();
}

std::size_t SecureTextField::offsetOfDisplayed(std::size_t displayed) const {
    const auto boundaries = Text::graphemeBoundaries(stringValue());
    // The bullet index rounds down and is clamped to the last boundary, so a displayed offset past
    // the end maps to the text's end.
    return boundaries[std::min(displayed / bullet.size(), boundaries.size() - 1)];
}

}  // namespace tallowmere::platform
