/*
 * Renders the primary screen afresh through a screen painter at the screen's backing scale, then
 * crops the requested screen-space area out of that bitmap. A second helper counts the distinct
 * RGBA values in a picture.
 */
#include "support/desktop/screen_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/image_filters.h"
#include "platform/ui/screen_painter.h"

namespace tallowmere::testing {

platform::Bitmap screenPicture(platform::ScreenRect area) {
    const auto screen = platform::Desktop::shared().screens().primaryScreen();
    // With no primary screen, or no painter, the result is an empty bitmap.
    if (!screen) return {};
    const double scale = screen->backingScaleFactor();
    // A fresh picture of the whole screen, kept by nobody.
    auto painter = platform::ScreenPainter::make(screen, scale);
    if (!painter) return {};
    (*painter)->update();
    const auto whole = (*painter)->bitmap();
    const auto origin = screen->frame().origin;
    // Points become pixels by scale, rounded to nearest: at scale 2, an area 10.3 pt wide gives
    // lround(20.6) = 21 pixels.
    auto pixels = [&](double points) { return static_cast<int>(std::lround(points * scale)); };
    // The bitmap starts at the screen's own corner, so the area is shifted by the screen's frame
    // origin before it is scaled.
    return platform::ImageFilters::crop(whole, {pixels(area.minX() - origin.x), pixels(area.minY() - origin.y),
                                                 pixels(area.width()), pixels(area.height())});
}

std::size_t distinctPixels(const platform::Bitmap& picture) {
    std::vector<std::uint32_t> seen;
    seen.reserve(picture.pixels().size());
    for (const auto& p : picture.pixels()) {
        // Packs the four channels into one 32-bit key, so sort and unique count exact colours.
        seen.push_back(std::uint32_t{p.red} << 24 | std::uint32_t{p.green} << 16 | std::uint32_t{p.blue} << 8 | p.alpha);
    }
    std::sort(seen.begin(), seen.end());
    return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

}  // namespace tallowmere::testing
