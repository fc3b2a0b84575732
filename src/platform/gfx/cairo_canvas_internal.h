#pragma once

// What the files of CairoCanvas share: the surface behind it, the clips and
// shadows it keeps, and the helpers one part of its drawing lends another.
// Only the cairo_*.cpp files of this folder include it.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/cairo_handles.h"
#include "platform/gfx/graphics_state.h"
#include "platform/gfx/path.h"
#include "platform/gfx/pixel_memory.h"

namespace tallowmere::platform {

namespace cairo_internal {

using cairo_handles::ContextPtr;
using cairo_handles::PatternPtr;
using cairo_handles::SurfacePtr;

// A box of whole pixels, rows from the top, ends excluded.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox intersection(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelBox outset(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    int width() const { return x1 - x0; }
    bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    PixelBox unionWith(const PixelBox& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    int height() const { return y1 - y0; }
};

// During a repaint of part of the canvas: a shadow whose shape the clip
// cuts is blurred from cut coverage near the cut, as far as the blur
// spreads and the shadow is offset. The widest such margin is noted.
struct ShadowWatch {
    std::optional<PixelBox> area;
    int margin = 0;
};

// One clip of the current state, kept so that a mask of our own can stand
// in for cairo's clip (see clipCoverage).
struct ClipShape {
    ClipShape(Path path, const cairo_matrix_t& matrix, cairo_fill_rule_t rule)
        : path(std::move(path)), matrix(matrix), rule(rule) {}

    Path path;
    cairo_matrix_t matrix;  // the path's user space to pixels
    cairo_fill_rule_t rule;
    // Made when first needed: the pixels the clip lets through at all, and
    // its coverage over them, unless it is a box of whole pixels (all or
    // nothing) or too large to be worth a mask.
    mutable std::optional<PixelBox> extent;
    mutable SurfacePtr coverage;
    mutable bool maskable = true;
};

// Blurred masks of small shadows, by what casts them: the bulbs of a
// spinning lamp cast the same few shadows at ever new places, each painted
// and blurred once instead of every frame. Bounded: past `largestCount` it
// starts afresh.
class BlurredMasks {
public:
    static constexpr int largestArea = 128 * 128;  // pixels of one mask
    static constexpr std::size_t largestCount = 96;

    BlurredMasks() = default;
    BlurredMasks(const BlurredMasks&) = delete;
    BlurredMasks& operator=(const BlurredMasks&) = delete;
    ~BlurredMasks();

    const std::vector<unsigned char>* find(const std::string& key) const {
        const auto found = masks_.find(key);
        return found == masks_.end() ? nullptr : &found->second;
    }
    void insert(std::string key, std::vector<unsigned char> blurred) {
        if (masks_.size() >= largestCount) masks_.clear();
        masks_.emplace(std::move(key), std::move(blurred));
    }
    // A context on a pixel of its own, where the keys' paths are laid out
    // as cairo would rasterise them.
    cairo_t* pathContext();

private:
    std::unordered_map<std::string, std::vector<unsigned char>> masks_;
    cairo_t* pathContext_ = nullptr;
};

struct Target {
    cairo_t* cr;
    int pixelsWide, pixelsHigh;
    double scale;
    ShadowWatch* watch = nullptr;
    const std::vector<ClipShape>* clips = nullptr;
    BlurredMasks* blurredMasks = nullptr;
};

// What a paint does, which decides when it needs a layer of its own.
enum class Painting {
    // One cairo operation, applying the alpha it is handed: translucency
    // alone needs no layer (a layer painted back through the clip would
    // only cost a surface-sized copy and apply the clip's edge twice).
    singleOperation,
    // Several operations, whose overlaps must not show through each other.
    severalOperations,
    // Always in a layer, so its compositing stays within it.
    isolated,
};

// cairo_canvas.cpp: the surface and the conversions every part uses
void setSourceColor(cairo_t* cr, const Color& color, Appearance appearance, double alpha = 1);
cairo_matrix_t userMatrix(const cairo_matrix_t& device, const AffineTransform& transform);
bool drawable(const AffineTransform& transform);
PixelBox clipPixels(cairo_t* cr);

// cairo_paths.cpp: paths, fills, strokes and clips
void setPath(cairo_t* cr, const Path& path);
PixelBox pixelsCovering(const cairo_matrix_t& matrix, double ux0, double uy0, double ux1, double uy1);
PixelBox pathPixels(cairo_t* cr, const cairo_matrix_t& matrix, const Path& path, const GraphicsState* strokeStyle);
std::optional<PixelBox> fullyCoveredPixels(const cairo_matrix_t& matrix, const Path& path);

// cairo_clip_coverage.cpp: masks of our own in the place of cairo's curved clips
bool clipsAreMaskable(const Target& target);
bool coversFully(const ClipShape& clip, const PixelBox& box);
bool coversFully(const ClipShape& clip, const PixelBox& box, cairo_surface_t* touched);
void multiplyByClipCoverage(const Target& target, cairo_surface_t* mask, const PixelBox& box);
bool paintThroughClipCoverage(const Target& target, double alpha, const std::function<void(cairo_t*)>& setSource);

// cairo_blur.cpp: the shadows' blur and the blurs it remembers
SurfacePtr blurredCoverage(const Target& target, const PixelBox& box, const std::function<void(cairo_t*)>& coverage,
                           double radius, std::optional<PixelBox> solid, const std::optional<std::string>& shapeKey);

// Names everything a shadow's coverage paints into a mask over `box` (see
// BlurredMasks); none when it cannot.
using ShapeKey = std::function<std::optional<std::string>(const PixelBox& box)>;

// cairo_shadows.cpp: the shadows of a paint and of an opaque fill
void paintShadow(const Target& target, const std::function<void(cairo_t*)>& coverage,
                 const PixelBox& region, const PixelBox& shape, const Shadow& shadow, double alpha,
                 Appearance appearance, std::optional<PixelBox> covered = std::nullopt,
                 bool throughClipCoverage = false, const ShapeKey& shapeKey = {});
bool fillCastingShadow(const Target& target, const cairo_matrix_t& matrix, const Path& path, cairo_fill_rule_t fillRule,
                       const GraphicsState& state, Appearance appearance);
// A shape wholly outside the clip paints nothing, but its shadow may fall
// inside it: under a watch, that shadow is cut, and the margin noted.
void noteShadowOutsideClip(const Target& target, const PixelBox& clip, const PixelBox& shape, const Shadow& shadow);

// cairo_row_bands.cpp: a large paint shared out over threads
// Runs `paintBand` for bands of rows that together cover `box` (pixels of
// the surface `cr` draws on), several at once on threads of their own, each
// with a context of its own on its band: the same device space and clip as
// `cr`, at the identity matrix, painting with OVER. Each band's pixels end
// as one paint of the whole box would leave them, as long as `paintBand`
// paints each pixel from the sources alone. False, running nothing, when
// that cannot stand in for painting through `cr`: a small box, a surface
// drawn into a layer, a clip with a curved or fractional edge.
bool paintByRowBands(cairo_t* cr, const PixelBox& box,
                     const std::function<void(cairo_t* band, const PixelBox& rows)>& paintBand);

// cairo_effects.cpp: alpha, shadow and compositing around one paint
bool paintsDirectly(const GraphicsState& state);
void withEffects(const Target& target, const GraphicsState& state, Appearance appearance, Painting painting,
                 const std::function<PixelBox()>& drawn, const std::function<void(cairo_t*, double alpha)>& paint);

}  // namespace cairo_internal

using namespace cairo_internal;

struct CairoCanvas::Surface {
    std::unique_ptr<PixelMemory> pixels;  // the surface's own; it goes after the surface
    SurfacePtr surface;
    cairo_t* cr = nullptr;
    cairo_matrix_t device;  // canvas points (y up) to pixels (y down)
    int pixelsWide = 0, pixelsHigh = 0;

    mutable ShadowWatch watch;
    // The clips of the current state, in the order laid, and how many each
    // saved state had.
    std::vector<ClipShape> clips;
    std::vector<std::size_t> savedClipCounts;
    mutable BlurredMasks blurredMasks;
    // A backdrop blur's pixels and one row or column of them, kept.
    std::vector<std::uint32_t> backdropPixels, backdropLine;

    Target target() const { return {cr, pixelsWide, pixelsHigh, device.xx, &watch, &clips, &blurredMasks}; }

    ~Surface() {
        if (cr) cairo_destroy(cr);
    }
};

}  // namespace tallowmere::platform
