/*
 * Builds a byte-string key from the parts of an attributed string that affect its measured size:
 * per run, its range, font, kern, baseline offset and attachment bounds, then a separator and the
 * text itself. Doubles go in as their raw bytes through appendToKey, and flags as single bytes.
 */
#include "platform/gfx/text_size_key.h"

#include <cstring>

namespace tallowmere::platform {

namespace {

void appendFont(std::string& key, const Font& font) {
    // A zero byte after the name and after the family keeps their boundary, so name "ab" with
    // family "c" differs from name "a" with family "bc".
    key += font.name();
    key += '\0';
    key += font.familyName();
    key += '\0';
    appendToKey(key, font.pointSize());
    key += static_cast<char>(font.weight());
    // The four flags pack into the low four bits of one byte; italic with fixed pitch gives 1 | 4
    // = 5.
    key += static_cast<char>(font.isItalic() | font.isMonospacedDigit() << 1 | font.isFixedPitch() << 2 |
                             font.isSystemFont() << 3);
}

}  // namespace

void appendToKey(std::string& key, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof bytes);
}

std::string textSizeKey(const AttributedString& text) {
    std::string key;
    key.reserve(text.length() + 64 * text.runs().size() + 32);
    for (const auto& run : text.runs()) {
        appendToKey(key, double(run.range.location));
        appendToKey(key, double(run.range.length));
        const auto& attributes = run.attributes;
        // A presence byte comes before each optional part, so a run without a font cannot match a
        // run whose font bytes happen to look like the fields that follow.
        key += attributes.font ? '\1' : '\0';
        if (attributes.font) appendFont(key, *attributes.font);
        appendToKey(key, attributes.kern);
        appendToKey(key, attributes.baselineOffset);
        key += attributes.attachment ? '\1' : '\0';
        if (attributes.attachment) {
            const Rect& bounds = attributes.attachment->bounds;
            for (double value : {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height})
                appendToKey(key, value);
        }
    }
    // A zero byte ends the runs before the text.
    key += '\0';
    key += text.text();
    return key;
}

}  // namespace tallowmere::platform
