#include "platform/ui/grapheme_boundaries.h"

#include "platform/base/text.h"

namespace tallowmere::platform::GraphemeBoundaries {

std::vector<std::size_t> all(std::string_view text) { return Text::graphemeBoundaries(text); }

std::size_t next(std::string_view text, std::size_t offset) { return Text::nextGraphemeBoundary(text, offset); }

std::size_t previous(std::string_view text, std::size_t offset) { return Text::previousGraphemeBoundary(text, offset); }

std::size_t atOrBefore(std::string_view text, std::size_t offset) {
    if (offset >= text.size() || offset == 0) return std::min(offset, text.size());
    // The start of the character that holds `offset` (itself when it starts one).
    return Text::previousGraphemeBoundary(text, Text::nextGraphemeBoundary(text, offset));
}

}  // namespace tallowmere::platform::GraphemeBoundaries
