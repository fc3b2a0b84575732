#pragma once

#include <memory>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/screen_painter.h"
#include "support/pixel_matching.h"

namespace tallowmere::testing {

// Painters of the primary screen at `scale`s, each with its first frame
// painted: the screen's pictures, kept up to date by repainting what changed.
inline std::vector<std::unique_ptr<platform::ScreenPainter>> keptPictures(const std::vector<double>& scales = {1, 2}) {
    std::vector<std::unique_ptr<platform::ScreenPainter>> painters;
    for (const double scale : scales) {
        auto made = platform::ScreenPainter::make(platform::Desktop::shared().screens().primaryScreen(), scale);
        if (!made) return {};
        painters.push_back(std::move(*made));
        painters.back()->update();
    }
    return painters;
}

// The pixels of the areas a frame painted.
inline long pixelsIn(const std::vector<platform::ScreenPainter::PixelArea>& areas) {
    long pixels = 0;
    for (const auto& area : areas) pixels += long(area.width) * area.height;
    return pixels;
}

// The pixels of `painter`'s kept picture that differ from a fresh painter's
// picture of the same screen at the same scale: none when everything that
// changed was repainted.
inline int differingFromFresh(const platform::ScreenPainter& painter) {
    auto fresh = platform::ScreenPainter::make(painter.screen(), painter.scale());
    if (!fresh) return -1;
    (*fresh)->update();
    return differingPixels(painter.bitmap(), (*fresh)->bitmap());
}

}  // namespace tallowmere::testing
