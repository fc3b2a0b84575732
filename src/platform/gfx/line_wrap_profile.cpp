#include "platform/gfx/line_wrap_profile.h"

#include <algorithm>
#include <cmath>

namespace tallowmere::platform {

LineWrapProfile::LineWrapProfile(std::vector<Character> characters, double lineHeight)
    : characters_(std::move(characters)), lineHeight_(lineHeight) {
    offsets_.reserve(characters_.size() + 1);
    double x = 0;
    bool ordered = true;
    for (const auto& character : characters_) {
        offsets_.push_back(x);
        x += character.advance;
        ordered = ordered && character.advance >= 0;
    }
    offsets_.push_back(x);
    // Trailing white space counts while the rest of the text fits whole but
    // not at a break; the shaper's choice there is its own.
    usable_ = ordered && !characters_.empty() && !characters_.back().white;
}

std::optional<Size> LineWrapProfile::wrapped(double width, int lines) const {
    if (!usable_ || !std::isfinite(width)) return std::nullopt;
    const std::size_t count = characters_.size();
    const auto near = [&](double lineWidth) { return std::abs(lineWidth - width) <= tolerance; };
    double widest = 0;
    int lineCount = 0;
    for (std::size_t start = 0; start < count;) {
        const double rest = offsets_[count] - offsets_[start];
        if (near(rest)) return std::nullopt;
        double lineWidth = rest;
        std::size_t next = count;
        if (rest > width) {
            std::size_t lastFitting = start;
            // Widths only grow from one break to the next, so the first
            // that is too wide ends the search.
            for (std::size_t at = start + 1; at < count; ++at) {
                if (!characters_[at].breakBefore) continue;
                const Character& before = characters_[at - 1];
                const double candidate = offsets_[at] - offsets_[start] - (before.white ? before.advance : 0);
                if (near(candidate)) return std::nullopt;
                if (candidate > width) break;
                lastFitting = at;
                lineWidth = candidate;
            }
            if (lastFitting == start || !characters_[lastFitting - 1].white) return std::nullopt;
            next = lastFitting;
        }
        ++lineCount;
        if (lines <= 0 || lineCount <= lines) widest = std::max(widest, lineWidth);
        start = next;
    }
    const int shown = lines > 0 ? std::min(lineCount, lines) : lineCount;
    return Size{widest, shown * lineHeight_};
}

}  // namespace tallowmere::platform
