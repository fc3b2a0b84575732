/*
 * Draws a fixed picture of a window: a white body, a grey title bar across the top of the y-up
 * frame with the title centred in it, optional body text, and a one-point grey outline. All of it
 * is drawn inside one saved canvas state, so the alpha and colours do not reach the caller.
 */
#include "platform/desktop/window_painter.h"

#include <algorithm>

#include "platform/gfx/canvas.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text_measurer.h"

namespace tallowmere::platform {

void WindowPainter::paintWindow(Canvas& canvas, Rect frame, const std::string& title,
                                double alpha, const std::string& content) {
    canvas.save();
    canvas.setAlpha(alpha);
    canvas.setFillColor(Color::white());
    canvas.fillRect(frame);
    // The bar is clamped to the frame, so a frame shorter than 28 points is all bar.
    const double barHeight = std::min(titleBarHeight, frame.height());
    const Rect bar{frame.minX(), frame.maxY() - barHeight, frame.width(), barHeight};
    canvas.setFillColor(titleBarColor);
    canvas.fillRect(bar);
    if (!title.empty()) {
        const Font font = Font::systemFont(13, FontWeight::semibold);
        const Size size = TextMeasurer::shared().measure(title, font);
        canvas.save();
        canvas.clipToRect(bar);
        canvas.drawText(title, {bar.midX() - size.width / 2, bar.midY() - size.height / 2}, font,
                        Color::black());
        canvas.restore();
    }
    paintContent(canvas, frame, content);
    canvas.setStrokeColor(frameColor);
    canvas.setLineWidth(1);
    // The rectangle is inset by half the line width so that the stroke, centred on the path, stays
    // inside the frame.
    canvas.strokeRect(frame.insetBy(0.5, 0.5));
    canvas.restore();
}

void WindowPainter::paintContent(Canvas& canvas, Rect frame, const std::string& content) {
    const double barHeight = std::min(titleBarHeight, frame.height());
    // This uses the same clamped bar height as paintWindow, so the text always sits below the bar;
    // with no body left, nothing is drawn.
    if (content.empty() || frame.height() <= barHeight) return;
    const Font font = Font::systemFont(13);
    const Rect body{frame.minX(), frame.minY(), frame.width(), frame.height() - barHeight};
    const Size size = TextMeasurer::shared().measure(content, font);
    canvas.save();
    canvas.clipToRect(body);
    // The text starts 12 points in from the left and 12 below the body's top, which in y-up
    // coordinates is maxY minus 12 minus the text height.
    canvas.drawText(content, {body.minX() + 12, body.maxY() - 12 - size.height}, font, Color::black());
    canvas.restore();
}

}  // namespace tallowmere::platform
