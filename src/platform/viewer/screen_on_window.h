#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/ui/screen_painter.h"
#include "platform/viewer/viewer_geometry.h"

namespace tallowmere::platform {

class Screen;

// One screen as the viewer's window shows it, and where. Its painter keeps
// the picture and says what changed; the display's backlight, turned down,
// darkens what the person sees of it, never what a capture or a picked
// colour takes.
class ScreenOnWindow {
public:
    ScreenOnWindow() = default;
    // `screen` at `rect` of the window, painted at `scale`; a screen that
    // cannot be painted keeps its place, empty.
    ScreenOnWindow(std::shared_ptr<Screen> screen, PixelRect rect, double scale);

    // Whether this shows `screen` at `rect`, painted.
    bool shows(const std::shared_ptr<Screen>& screen, const PixelRect& rect) const;
    ScreenPainter* painter() const { return painter_.get(); }
    const PixelRect& rect() const { return rect_; }

    // What of the screen the window must be sent again since the last call:
    // what the painter repainted, all of it once the display's backlight
    // changed, as every pixel then shows anew.
    std::vector<ScreenPainter::PixelArea> takeChangedAreas();
    // Whether the window shows the picture darker than it is.
    bool isDimmed() const;
    // The picture's pixels in `area` as the person sees them.
    Bitmap seenPixels(const ScreenPainter::PixelArea& area) const;
    // The screen's own colour at a pixel of the window; none outside it.
    std::optional<Color> colorAt(PixelPoint windowPixel) const;

private:
    std::shared_ptr<Screen> screen_;
    PixelRect rect_;
    std::unique_ptr<ScreenPainter> painter_;
    // The backlight the window was last sent the picture at.
    double backlight_ = 1;
};

}  // namespace tallowmere::platform
