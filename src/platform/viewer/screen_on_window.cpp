/*
 * Keeps one screen's painter and its place in the window, tells what must be sent to the window
 * again, and hands out pixels two ways: dimmed by the display's backlight for what the person
 * sees, or as painted for a picked colour.
 */
#include "platform/viewer/screen_on_window.h"

#include "platform/desktop/screen.h"
#include "platform/viewer/backlight.h"

namespace tallowmere::platform {

ScreenOnWindow::ScreenOnWindow(std::shared_ptr<Screen> screen, PixelRect rect, double scale)
    : screen_(std::move(screen)), rect_(rect) {
    auto painter = ScreenPainter::make(screen_, scale);
    // When no painter can be made, painter_ stays empty and every query below answers as for an
    // empty screen: not shown, nothing changed, blank pixels, no colour.
    if (painter) painter_ = std::move(*painter);
}

bool ScreenOnWindow::shows(const std::shared_ptr<Screen>& screen, const PixelRect& rect) const {
    return painter_ && screen_ == screen && rect_ == rect;
}

std::vector<ScreenPainter::PixelArea> ScreenOnWindow::takeChangedAreas() {
    if (!painter_) return {};
    // update runs before the backlight check, so the painter's pending changes count as taken even
    // when the whole screen is sent instead.
    auto areas = painter_->update();
    const double backlight = screen_->device()->backlight();
    if (backlight == backlight_) return areas;
    backlight_ = backlight;
    return {{0, 0, rect_.size.width, rect_.size.height}};
}

bool ScreenOnWindow::isDimmed() const { return Backlight::share(backlight_) < 1; }

Bitmap ScreenOnWindow::seenPixels(const ScreenPainter::PixelArea& area) const {
    if (!painter_) return Bitmap(area.width, area.height);
    auto pixels = painter_->bitmap(area);
    Backlight::dim(pixels, backlight_);
    return pixels;
}

std::optional<Color> ScreenOnWindow::colorAt(PixelPoint windowPixel) const {
    if (!painter_ || !rect_.contains(windowPixel)) return std::nullopt;
    // The window pixel less the rect's origin is the painter's pixel: pixel (110, 45) in a rect at
    // (100, 40) reads the painter's (10, 5), undimmed.
    const ScreenPainter::PixelArea area{windowPixel.x - rect_.origin.x, windowPixel.y - rect_.origin.y, 1, 1};
    return painter_->bitmap(area).colorAt(0, 0);
}

}  // namespace tallowmere::platform
