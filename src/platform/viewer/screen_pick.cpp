/*
 * Runs a colour or area pick over the viewer's window. handle passes each input to pickColor or
 * selectArea, chosen by the pick's kind; these keep the pointer's last pixel and, for an area, the
 * press that anchors the band. Everything drawn goes through show, which first puts back the
 * screens' pixels under its previous drawing, so at most one loupe or band covers the screens. end
 * clears that drawing and the state. redraw draws it again from the kept pointer once the screens
 * were drawn anew.
 */
#include "platform/viewer/screen_pick.h"

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/input_state.h"
#include "platform/viewer/key_code_map.h"

namespace tallowmere::platform {

namespace {

bool isEscape(const ViewerInput& input) {
    const auto key = KeyCodeMap::forKeysym(input.keysym);
    // Only a press counts, so a leftover Escape release does nothing; a keysym with no key code is
    // never Escape.
    return input.kind == ViewerInput::Kind::keyPressed && key && key->keyCode == KeyCode::escape;
}

bool isLeftPress(const ViewerInput& input) {
    return input.kind == ViewerInput::Kind::buttonPressed && input.button == 0;
}

// The rectangle between two pixels' top-left corners.
PixelRect between(PixelPoint a, PixelPoint b) {
    // Absolute differences make a drag up and left the same as down and right: (10, 20) and (4,
    // 25) give origin (4, 20), size 6×5. The same pixel twice gives 0×0.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(a.x - b.x), std::abs(a.y - b.y)}};
}

std::uint8_t mixed(std::uint8_t value, std::uint8_t tint, double share) {
    // A linear blend, rounded by adding 0.5 before truncating: value 200, tint 40, share 0.25
    // gives 150 + 10 + 0.5 = 160.5, so 160.
    return static_cast<std::uint8_t>(value * (1 - share) + tint * share + 0.5);
}

// The band's look: the screens tinted blue inside, more strongly along its edge.
Bitmap tintedAsBand(Bitmap picture) {
    const int width = picture.pixelsWide(), height = picture.pixelsHigh();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const double share = edge ? 0.8 : 0.25;
            const Pixel p = picture.pixel(x, y);
            // Alpha is set to 255, so where no screen shows, the band still draws as the opaque
            // tint.
            picture.setPixel(x, y, {mixed(p.red, 40, share), mixed(p.green, 120, share), mixed(p.blue, 255, share), 255});
        }
    }
    return picture;
}

}  // namespace

void ScreenPick::begin(Kind kind) {
    // Calling end first means a pick begun over another takes the old one's drawing down and
    // clears its state.
    end();
    kind_ = kind;
    anchor_.reset();
    lastPointer_.reset();
}

void ScreenPick::end() {
    show(std::nullopt, {});
    kind_.reset();
    anchor_.reset();
    lastPointer_.reset();
}

void ScreenPick::handle(const ViewerInput& input, const ViewerGeometry& geometry) {
    if (!kind_) return;
    // The pointer goes on moving on the desktop, with no event for anyone.
    const bool carriesPointer = input.kind == ViewerInput::Kind::pointerMoved ||
                                input.kind == ViewerInput::Kind::buttonPressed ||
                                input.kind == ViewerInput::Kind::buttonReleased;
    if (carriesPointer) pointer_.warpMouse(geometry.screenPoint(input.pixel));
    if (*kind_ == Kind::color) {
        pickColor(input);
    } else {
        selectArea(input, geometry);
    }
}

void ScreenPick::redraw() {
    // Nothing is drawn before the first pointer input, and an area pick draws nothing until it is
    // pressed.
    if (!kind_ || !lastPointer_) return;
    if (*kind_ == Kind::color) {
        showLoupe(*lastPointer_);
    } else if (anchor_) {
        showBand(*lastPointer_);
    }
}

void ScreenPick::pickColor(const ViewerInput& input) {
    if (isEscape(input)) {
        end();
        // end runs before the callback, so a callback that begins a new pick is not undone
        // afterwards.
        if (onColorPicked) onColorPicked(std::nullopt);
        return;
    }
    if (input.kind == ViewerInput::Kind::pointerMoved) {
        lastPointer_ = input.pixel;
        showLoupe(input.pixel);
        return;
    }
    if (!isLeftPress(input)) return;
    const auto picked = surface_.colorAt(input.pixel);
    // A click where no screen shows takes nothing, and the pick goes on.
    if (!picked) return;
    end();
    if (onColorPicked) onColorPicked(picked);
}

void ScreenPick::selectArea(const ViewerInput& input, const ViewerGeometry& geometry) {
    if (isEscape(input)) {
        end();
        if (onAreaChosen) onAreaChosen(std::nullopt);
        return;
    }
    lastPointer_ = input.pixel;
    if (isLeftPress(input)) {
        // A new left press restarts the band from here, even in the middle of a drag.
        anchor_ = input.pixel;
        showBand(input.pixel);
        return;
    }
    // Moves and releases before any press do nothing.
    if (!anchor_) return;
    if (input.kind == ViewerInput::Kind::pointerMoved) {
        showBand(input.pixel);
    } else if (input.kind == ViewerInput::Kind::buttonReleased && input.button == 0) {
        const PixelRect band = between(*anchor_, input.pixel);
        // The band's corners in points: its top-left pixel's corner and the
        // one past its bottom-right.
        const ScreenPoint topLeft = geometry.screenPoint(band.origin);
        const double scale = geometry.scale();
        // Points grow upward: top adds one pixel's height to the origin pixel's point, and the
        // rect's y is its bottom. At scale 2, with the origin pixel at y 100 and a 300-pixel band,
        // top is 100.5 and y is 100.5 − 150 = −49.5, giving 150 points of height.
        const double top = topLeft.y + 1 / scale;
        const ScreenRect area{topLeft.x, top - band.size.height / scale, band.size.width / scale,
                              band.size.height / scale};
        end();
        // A click without a drag takes nothing, as a cancel.
        if (onAreaChosen) onAreaChosen(band.size.width > 0 && band.size.height > 0 ? std::optional(area) : std::nullopt);
    }
}

void ScreenPick::showLoupe(PixelPoint pointer) {
    // loupeSide is 117 (13 cells of 9), so the loupe starts 58 pixels up and left of the pointer;
    // around covers the 13×13 pixels it enlarges.
    const PixelRect area{{pointer.x - loupeSide / 2, pointer.y - loupeSide / 2}, {loupeSide, loupeSide}};
    const PixelRect around{{pointer.x - loupeReach, pointer.y - loupeReach}, {2 * loupeReach + 1, 2 * loupeReach + 1}};
    // Both bitmaps come from surface_.shown, so the loupe never enlarges its own earlier drawing.
    show(area, loupe(surface_.shown(around), surface_.shown(area)));
}

void ScreenPick::showBand(PixelPoint pointer) {
    const PixelRect band = between(*anchor_, pointer);
    // Even before the drag a press shows where it started.
    const PixelRect drawn{band.origin, {std::max(band.size.width, 1), std::max(band.size.height, 1)}};
    show(drawn, tintedAsBand(surface_.shown(drawn)));
}

void ScreenPick::show(std::optional<PixelRect> area, Bitmap picture) {
    // Putting back comes first so that, when the new area overlaps the old one, the new picture
    // covers what was just restored.
    if (shownArea_) surface_.draw(surface_.shown(*shownArea_), shownArea_->origin);
    shownArea_ = area;
    shownPicture_ = std::move(picture);
    if (area) surface_.draw(shownPicture_, area->origin);
    // The window is presented on every call, including one that only restores.
    surface_.present();
}

Bitmap ScreenPick::loupe(const Bitmap& around, const Bitmap& under) {
    // Pixels outside the circle keep what the screens show, from under.
    Bitmap picture = under;
    const double radius = loupeSide / 2.0;
    const Pixel ring{70, 70, 70, 255}, grid{128, 128, 128, 255}, mark{255, 255, 255, 255};
    for (int y = 0; y < loupeSide; ++y) {
        for (int x = 0; x < loupeSide; ++x) {
            // Distances are squared and taken from each pixel's centre, so they compare with
            // squared radii without a root; the outer two pixels of the disc become the ring.
            const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            const double distance = dx * dx + dy * dy;
            if (distance > radius * radius) continue;
            if (distance > (radius - 2) * (radius - 2)) {
                picture.setPixel(x, y, ring);
                continue;
            }
            // Each loupeCell-wide block shows one pixel of around: x 40 falls in column 4, and
            // column 6, row 6 is the pointer's own pixel.
            const int column = x / loupeCell, row = y / loupeCell;
            const bool centre = column == loupeReach && row == loupeReach;
            const bool cellEdge = x % loupeCell == 0 || y % loupeCell == 0;
            // The centre cell's outline marks the pixel a click takes.
            const bool centreEdge = centre && (x % loupeCell == 0 || y % loupeCell == 0 ||
                                               x % loupeCell == loupeCell - 1 || y % loupeCell == loupeCell - 1);
            Pixel pixel = around.pixel(column, row);
            // Forced opaque, so the loupe fully covers the screens even where around is
            // transparent.
            pixel.alpha = 255;
            if (centreEdge) {
                pixel = mark;
            } else if (cellEdge) {
                // Grid lines run along each cell's first row and column, keeping 70% of the
                // enlarged pixel's colour.
                pixel = {mixed(pixel.red, grid.red, 0.3), mixed(pixel.green, grid.green, 0.3),
                         mixed(pixel.blue, grid.blue, 0.3), 255};
            }
            picture.setPixel(x, y, pixel);
        }
    }
    return picture;
}

}  // namespace tallowmere::platform
