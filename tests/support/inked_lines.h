#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"

namespace tallowmere::testing {

// One line of drawn text as the picture shows it: its outermost inked
// columns and rows, in pixels from the top-left.
struct InkedLine {
    int left = 0, right = 0, top = 0, bottom = 0;
    double centreX() const { return (left + right + 1) / 2.0; }
};

// The lines of text in `area` of `bitmap` (pixels from its top-left; all of
// it when absent): runs of rows holding a pixel that `isInk`, top line first.
inline std::vector<InkedLine> inkedLines(const platform::Bitmap& bitmap,
                                         const std::function<bool(const platform::Pixel&)>& isInk,
                                         std::optional<platform::Rect> area = std::nullopt) {
    const platform::Rect whole{0, 0, static_cast<double>(bitmap.pixelsWide()), static_cast<double>(bitmap.pixelsHigh())};
    const platform::Rect searched = area ? area->intersection(whole) : whole;
    std::vector<InkedLine> lines;
    bool inLine = false;
    for (int y = static_cast<int>(searched.minY()); y < static_cast<int>(searched.maxY()); ++y) {
        int left = bitmap.pixelsWide(), right = -1;
        for (int x = static_cast<int>(searched.minX()); x < static_cast<int>(searched.maxX()); ++x) {
            if (!isInk(bitmap.pixel(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back({left, right, y, y});
        inLine = true;
        auto& line = lines.back();
        line = {std::min(line.left, left), std::max(line.right, right), line.top, y};
    }
    return lines;
}

}  // namespace tallowmere::testing
