/*
 * Records each Canvas hook as one Operation appended to operations_, together with a copy of the
 * graphics state that state() reports at that moment, and paints nothing. Save and restore become
 * marker entries, so tests can follow the nesting. An image call can also replay a handler image's
 * drawing through this same canvas, which puts that drawing's operations in the same list,
 * bracketed by a save and a restore.
 */
#include "platform/gfx/recording_canvas.h"

namespace tallowmere::platform {

RecordingCanvas::RecordingCanvas(Size size, double scale, Options options) : Canvas(size, scale), options_(options) {}

std::vector<std::string> RecordingCanvas::drawnTexts() const {
    std::vector<std::string> texts;
    // Only the TextOp entries are used, and only the plain text of each; the text's attributes are
    // dropped.
    for (const auto& op : operationsOf<TextOp>()) texts.push_back(op.text.text());
    return texts;
}

void RecordingCanvas::onSave() { operations_.push_back(SaveOp{}); }
void RecordingCanvas::onRestore() { operations_.push_back(RestoreOp{}); }

void RecordingCanvas::onFill(const Path& path, FillRule rule) { operations_.push_back(FillOp{path, rule, state()}); }

void RecordingCanvas::onStroke(const Path& path) { operations_.push_back(StrokeOp{path, state()}); }

void RecordingCanvas::onClip(const Path& path, FillRule rule) { operations_.push_back(ClipOp{path, rule, state()}); }

void RecordingCanvas::onLinearGradient(const Gradient& gradient, Point start, Point end) {
    operations_.push_back(LinearGradientOp{gradient, start, end, state()});
}

void RecordingCanvas::onRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                       Point endCenter, double endRadius) {
    operations_.push_back(RadialGradientOp{gradient, startCenter, startRadius, endCenter, endRadius, state()});
}

void RecordingCanvas::onImage(const Image& image, Rect destination, std::optional<Rect> source, double opacity,
                              CompositingOperation operation) {
    operations_.push_back(ImageOp{image, destination, source, opacity, operation, state()});
    // The ImageOp is pushed first, so any replayed contents follow it in the list.
    const auto* handler = image.drawHandler();
    if (!options_.recordImageContents || !handler || !*handler) return;
    const Size size = image.size();
    save();
    clipToRect(destination);
    translate(destination.minX(), destination.minY());
    // The scale maps the image's own size onto the destination: a 16 × 16 image drawn into a 32 ×
    // 8 rect scales by 2 across and 0.5 down.
    scale(destination.width() / size.width, destination.height() / size.height);
    (*handler)(*this, Rect{0, 0, size.width, size.height});
    restore();
}

void RecordingCanvas::onText(const AttributedString& text, Point origin, std::optional<double> wrapWidth,
                             TextAlignment alignment) {
    operations_.push_back(TextOp{text, origin, wrapWidth, alignment, state()});
}

}  // namespace tallowmere::platform
