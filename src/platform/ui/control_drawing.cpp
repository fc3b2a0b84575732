/*
 * Measuring and drawing helpers shared by the controls, with no state of their own. Every
 * measurement goes through the shared TextMeasurer. The drawing calls compose Canvas operations
 * for text, images and bezels. drawText measures the text first so it can centre it vertically, or
 * align a single line by hand. drawImage fits the image with imageRect before drawing.
 * truncatedToWidth measures trial prefixes to find where the ellipsis goes.
 */
#include "platform/ui/control_drawing.h"

#include <algorithm>
#include <string>

#include "platform/gfx/text_measurer.h"
#include "platform/ui/grapheme_boundaries.h"

namespace tallowmere::platform::ControlDrawing {

Size measure(const AttributedString& text, std::optional<double> wrapWidth) {
    return TextMeasurer::shared().measure(text, wrapWidth);
}

Size measure(std::string_view text, const Font& font) { return TextMeasurer::shared().measure(text, font); }

Size measureLines(const AttributedString& text, std::optional<double> wrapWidth, int lines) {
    return TextMeasurer::shared().measureLines(text, wrapWidth, lines);
}

double lineHeight(const Font& font) { return TextMeasurer::shared().lineMetrics(font).lineHeight(); }

// A font or colour set on a run wins over the default. Dimming applies only once a colour exists
// after merging, and multiplies its alpha by disabledAlphaFactor, so an opaque colour drops to
// 0.45 alpha.
AttributedString withDefaults(const AttributedString& text, const TextAttributes& defaults, bool dimmed) {
    AttributedString styled = text;
    for (const auto& run : text.runs()) {
        TextAttributes merged = run.attributes;
        if (!merged.font) merged.font = defaults.font;
        if (!merged.foregroundColor) merged.foregroundColor = defaults.foregroundColor;
        if (dimmed && merged.foregroundColor)
            merged.foregroundColor = merged.foregroundColor->withAlphaComponent(merged.foregroundColor->alpha() * disabledAlphaFactor);
        styled.setAttributes(run.range, merged);
    }
    return styled;
}

void drawText(Canvas& canvas, const AttributedString& text, Rect box, TextAlignment alignment, bool flipped, bool wrap,
              bool fromTop) {
    if (text.empty()) return;
    // The width limit is passed only when wrapping, so an unwrapped line measures at its natural
    // width.
    const Size size = measure(text, wrap ? std::optional<double>(box.width()) : std::nullopt);
    // The top edge of the text, measured downward from the box's visual top.
    const double down = fromTop ? 0 : std::max(0.0, (box.height() - size.height) / 2);
    if (wrap) {
        // Each wrapped line is placed across the box on its own.
        const Rect textBox{box.minX(), flipped ? box.minY() + down : box.minY(), box.width(),
                           flipped ? box.height() - down : box.height() - down};
        canvas.drawText(text, textBox, alignment);
        return;
    }
    // Left, natural and any other alignment start at the box's left edge. For centring, a box at x
    // 10 and 100 wide holding 40-wide text gives 60 − 20 = 40.
    double x = box.minX();
    switch (alignment) {
    case TextAlignment::center: x = box.midX() - size.width / 2; break;
    case TextAlignment::right: x = box.maxX() - size.width; break;
    default: break;
    }
    // A text's box grows toward +y from its origin (upward unless flipped).
    const double y = flipped ? box.minY() + down : box.maxY() - down - size.height;
    canvas.drawText(text, Point{x, y});
}

// An image with a zero width or height skips scaling and yields a zero-sized rect at the box's
// centre. For example, a 40×20 image in a 20×20 box has fit 0.5, so both proportional modes draw
// it at 20×10.
Rect imageRect(Size imageSize, Rect box, ImageScaling scaling) {
    Size drawn = imageSize;
    if (imageSize.width > 0 && imageSize.height > 0) {
        const double fit = std::min(box.width() / imageSize.width, box.height() / imageSize.height);
        switch (scaling) {
        case ImageScaling::proportionallyDown:
            if (fit < 1) drawn = {imageSize.width * fit, imageSize.height * fit};
            break;
        case ImageScaling::proportionallyUpOrDown: drawn = {imageSize.width * fit, imageSize.height * fit}; break;
        case ImageScaling::axesIndependently: drawn = box.size; break;
        case ImageScaling::none: break;
        }
    }
    return {box.midX() - drawn.width / 2, box.midY() - drawn.height / 2, drawn.width, drawn.height};
}

void drawImage(Canvas& canvas, const Image& image, Rect box, ImageScaling scaling, std::optional<Color> tint,
               double opacity) {
    const Rect where = imageRect(image.size(), box, scaling);
    // An empty placement, such as one from a zero-sized image, draws nothing.
    if (where.isEmpty()) return;
    // Template images are recoloured as a whole rather than drawn with their own colours.
    if (image.isTemplate()) {
        image.tinted(tint.value_or(Color::system(SystemColor::label))).draw(canvas, where, std::nullopt, opacity);
    } else {
        image.draw(canvas, where, std::nullopt, opacity);
    }
}

// Save and restore keep the caller's fill, stroke and line width unchanged.
void drawBezel(Canvas& canvas, Rect rect, double radius, bool highlighted, bool enabled, std::optional<Color> fill) {
    canvas.save();
    Color face = fill.value_or(Color::system(SystemColor::controlBackground));
    // Pressing darkens the face by blending 20% toward black. Disabling then keeps 60% of its
    // alpha.
    if (highlighted) face = face.blended(0.2, Color::black());
    if (!enabled) face = face.withAlphaComponent(face.alpha() * 0.6);
    canvas.setFillColor(face);
    canvas.fill(Path::roundedRect(rect, radius));
    canvas.setStrokeColor(Color::system(SystemColor::separator));
    canvas.setLineWidth(1);
    // Insetting by half a point puts the 1-point stroke inside the rect. Shrinking the radius by
    // the same amount keeps the corners concentric with the fill, floored at 0.
    canvas.stroke(Path::roundedRect(rect.insetBy(0.5, 0.5), std::max(0.0, radius - 0.5)));
    canvas.restore();
}

std::string truncatedToWidth(std::string_view text, const Font& font, double width) {
    // Text that already fits comes back whole, without an ellipsis.
    if (measure(text, font).width <= width) return std::string(text);
    const auto boundaries = GraphemeBoundaries::all(text);
    static constexpr std::string_view ellipsis = "…";
    // The longest prefix that fits with the ellipsis after it.
    std::size_t low = 0, high = boundaries.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        std::string candidate(text.substr(0, boundaries[mid]));
        candidate += ellipsis;
        if (measure(candidate, font).width <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // low ends at the largest index whose prefix plus ellipsis fit, or at 0 when none did.
    std::string result(text.substr(0, boundaries[low]));
    result += ellipsis;
    return result;
}

}  // namespace tallowmere::platform::ControlDrawing
