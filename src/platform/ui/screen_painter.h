#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/gfx/appearance.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/pixel_rows.h"
#include "platform/ui/screen_layers.h"

namespace tallowmere::platform {

class CairoCanvas;
class Screen;
class View;

// Keeps the picture of one screen (as ScreenSnapshot draws it) and brings it
// up to date by repainting only what changed: the views marked as needing
// display, and the layers of the screen (windows, menus, the menu bar...)
// that came, went, moved or look different, each with what lies under and
// over it. Only a change of the whole screen (light or dark, the lock, the
// screens' arrangement) repaints it whole. A screen on which nothing
// changed costs no drawing at all.
class ScreenPainter {
public:
    static Result<std::unique_ptr<ScreenPainter>> make(std::shared_ptr<Screen> screen, double scale);
    ~ScreenPainter();
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    // Repaints what changed since the last update (everything the first
    // time); the parts repainted, in the screen's pixels (rows from the
    // top), none when nothing changed.
    struct PixelArea {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const PixelArea&) const = default;
    };
    std::vector<PixelArea> update();

    // Whether other applications' windows are painted (they are unless told
    // otherwise). A first frame may leave them for the next one: their first
    // texts and pictures cost more than the rest of the screen.
    void setOtherWindowsShown(bool shown) { otherWindowsShown_ = shown; }
    bool otherWindowsShown() const { return otherWindowsShown_; }

    // The picture, or part of it.
    Bitmap bitmap() const;
    Bitmap bitmap(const PixelArea& area) const;
    // The picture where it lies, to hand to a display without copying it.
    PixelRows pixelRows() const;
    const std::shared_ptr<Screen>& screen() const { return screen_; }
    double scale() const { return scale_; }

private:
    // What a frame shows: what changes the whole screen when it changes,
    // and each layer's place and look.
    struct Frame {
        Appearance appearance = Appearance::light;
        // The sign-in screen over everything, and the minute its clock shows.
        bool locked = false;
        std::int64_t lockedMinute = 0;
        Rect screenFrame;
        double primaryHeight = 0;  // where other applications' windows land
        std::vector<ScreenLayers::Look> layers;
        bool changesWholeScreenFrom(const Frame& before) const;
    };

    ScreenPainter(std::shared_ptr<Screen> screen, double scale, std::unique_ptr<CairoCanvas> canvas);
    Frame currentFrame() const;
    // What views marked for display since the last paint, in the program's
    // windows and in the rows of open menus: the part each marked (all of
    // it and as far as its drawing reaches when it marked all), cut to
    // what shows of it, as screen rectangles.
    std::vector<ScreenLayers::Marked> markedViewRects() const;
    PixelArea pixelsOf(Rect screenRect) const;
    void paint(std::optional<Rect> region);
    // Paints `area`, with room around it for the shadows it cuts.
    void paintArea(const PixelArea& area);
    void forEachOwnContentView(const std::function<void(View&)>& visit) const;

    std::shared_ptr<Screen> screen_;
    double scale_;
    std::unique_ptr<CairoCanvas> canvas_;
    bool otherWindowsShown_ = true;
    std::optional<Frame> painted_;
    // Views marked for display after this are not painted yet.
    std::uint64_t paintedMark_ = 0;
    // The margin, in pixels, the shadows cut by the last area that cut any
    // needed around it.
    int lastShadowMargin_ = 0;
};

// The painters snapshots use, one per screen and scale, so a snapshot of a
// screen that changed a little repaints only that. One per AppContext.
class ScreenPainters {
public:
    static ScreenPainters& shared();
    // The painter of `screen` at `scale`, made on first use; painters of
    // screens that went are let go.
    Result<ScreenPainter*> painter(const std::shared_ptr<Screen>& screen, double scale);

private:
    std::vector<std::unique_ptr<ScreenPainter>> painters_;
};

}  // namespace tallowmere::platform
