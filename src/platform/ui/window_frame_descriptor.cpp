/*
 * Reads and writes the text a window's frame is kept under in preferences. The text holds four
 * whole numbers for the frame (x, y, width, height), optionally followed by four for its screen's
 * visible frame. text writes each rectangle rounded and separated by spaces, and parse accepts
 * that shape back, rejecting anything else outright.
 */
#include "platform/ui/window_frame_descriptor.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace tallowmere::platform {

namespace {

// Farther than this from the origin no display arrangement reaches: a
// number beyond it was not written for a screen.
constexpr double farthest = 1'000'000;

// Rounds each number to the nearest whole point and ends every one with a space, so {10.4, 20.6,
// 300, 200} becomes "10 21 300 200 " and two rectangles join directly.
std::string wholePoints(const ScreenRect& rect) {
    std::string text;
    for (double value : {rect.minX(), rect.minY(), rect.width(), rect.height()}) {
        text += std::to_string(static_cast<long long>(std::lround(value)));
        text += ' ';
    }
    return text;
}

// The caller ensures four numbers from first; a width or height under 1 gives no rectangle.
std::optional<ScreenRect> rectAt(const std::vector<double>& numbers, std::size_t first) {
    const ScreenRect rect{numbers[first], numbers[first + 1], numbers[first + 2], numbers[first + 3]};
    if (numbers[first + 2] < 1 || numbers[first + 3] < 1) return std::nullopt;
    return rect;
}

}  // namespace

std::string WindowFrameDescriptor::preferencesKey(std::string_view name) {
    return "NSWindow Frame " + std::string(name);
}

std::optional<WindowFrameDescriptor> WindowFrameDescriptor::parse(std::string_view text) {
    std::vector<double> numbers;
    std::size_t at = 0;
    // Any run of spaces, leading and trailing ones included, separates numbers; empty text yields
    // no numbers and fails the count check.
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // A ninth number fails at once, before it is read.
        if (numbers.size() == 8) return std::nullopt;
        double value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (error != std::errc() || !std::isfinite(value) || std::abs(value) > farthest) return std::nullopt;
        at = static_cast<std::size_t>(end - text.data());
        // Numbers are separated: "12-3" is not two of them.
        if (at < text.size() && text[at] != ' ') return std::nullopt;
        numbers.push_back(value);
    }
    // Exactly four or eight numbers are accepted, so "10 20 300" or six numbers fail.
    if (numbers.size() != 4 && numbers.size() != 8) return std::nullopt;
    auto frame = rectAt(numbers, 0);
    if (!frame) return std::nullopt;
    WindowFrameDescriptor descriptor{*frame, std::nullopt};
    if (numbers.size() == 8) {
        descriptor.screenVisibleFrame = rectAt(numbers, 4);
        if (!descriptor.screenVisibleFrame) return std::nullopt;
    }
    return descriptor;
}

std::string WindowFrameDescriptor::text() const {
    std::string written = wholePoints(frame);
    if (screenVisibleFrame) written += wholePoints(*screenVisibleFrame);
    return written;
}

}  // namespace tallowmere::platform
