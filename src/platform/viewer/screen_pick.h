#pragma once

#include <functional>
#include <optional>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/viewer/viewer_geometry.h"
#include "platform/viewer/viewer_input.h"

namespace tallowmere::platform {

class InputState;

// The person's input while the program waits for a colour of the screen
// (the colour sampler) or an area of it (an interactive capture). It goes
// to the pick, not to the desktop; the pointer still moves on the desktop,
// so what follows the pick (a toast) shows on the screen the person picked
// on. Over the screens it shows what the pick takes: the loupe, the pixels
// around the pointer enlarged with the one a click takes outlined, or the
// band of the area dragged out so far; it puts back what it covered.
//
// An area runs from the press to the release between the pixels' corners:
// a drag over 300 pixels takes 300 pixels' worth of points.
class ScreenPick {
public:
    // The viewer's window: what the screens show in it and drawing over them.
    class Surface {
    public:
        virtual ~Surface() = default;
        // What the screens show in `area` of the window, without anything
        // the pick drew over them; transparent where no screen shows.
        virtual Bitmap shown(PixelRect area) const = 0;
        // The colour of the screen's pixel there, as a capture has it (the
        // backlight plays no part); none where no screen shows.
        virtual std::optional<Color> colorAt(PixelPoint pixel) const = 0;
        virtual void draw(const Bitmap& picture, PixelPoint at) = 0;
        // Shows what was drawn.
        virtual void present() = 0;
    };

    enum class Kind { color, area };

    // The loupe: this many pixels each side of the one under the pointer,
    // each drawn `loupeCell` pixels wide.
    static constexpr int loupeReach = 6;
    static constexpr int loupeCell = 9;
    static constexpr int loupeSide = (2 * loupeReach + 1) * loupeCell;

    ScreenPick(InputState& pointer, Surface& surface) : pointer_(pointer), surface_(surface) {}
    ScreenPick(const ScreenPick&) = delete;
    ScreenPick& operator=(const ScreenPick&) = delete;

    // A click's colour, or none for Escape.
    std::function<void(std::optional<Color>)> onColorPicked;
    // The dragged area in points, or none for Escape or a click without a drag.
    std::function<void(std::optional<ScreenRect>)> onAreaChosen;

    void begin(Kind kind);
    // Puts back what the pick showed over the screens.
    void end();
    bool isActive() const { return kind_.has_value(); }

    // Takes the person's input while a pick runs.
    void handle(const ViewerInput& input, const ViewerGeometry& geometry);
    // Draws what the pick shows again, over screens just drawn anew.
    void redraw();

    // The loupe's picture for `around`, the (2 reach + 1)² pixels centred
    // on the pointer, over `under`, the screens' pixels where it shows.
    static Bitmap loupe(const Bitmap& around, const Bitmap& under);

private:
    void pickColor(const ViewerInput& input);
    void selectArea(const ViewerInput& input, const ViewerGeometry& geometry);
    void showLoupe(PixelPoint pointer);
    void showBand(PixelPoint pointer);
    // Replaces what the pick shows with `picture` at `area` (none: nothing).
    void show(std::optional<PixelRect> area, Bitmap picture);

    InputState& pointer_;
    Surface& surface_;
    std::optional<Kind> kind_;
    std::optional<PixelPoint> anchor_;
    std::optional<PixelPoint> lastPointer_;
    std::optional<PixelRect> shownArea_;
    Bitmap shownPicture_;
};

}  // namespace tallowmere::platform
