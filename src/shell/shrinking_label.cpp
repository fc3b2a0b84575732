#include "shell/shrinking_label.h"

#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/gfx/text_measurer.h"

namespace tallowmere {

using namespace platform;

std::shared_ptr<ShrinkingLabel> ShrinkingLabel::make(Font font, double smallestSize) {
    return std::shared_ptr<ShrinkingLabel>(new ShrinkingLabel(std::move(font), smallestSize));
}

ShrinkingLabel::ShrinkingLabel(Font font, double smallestSize)
    : Label({}), fullFont_(std::move(font)), smallestSize_(smallestSize) {
    setFont(fullFont_);
}

Font ShrinkingLabel::fittingFont(double width) const {
    const double room = width - 2 * textInset().width;
    const auto fits = [&](const Font& candidate) {
        for (const auto line : Text::lines(stringValue())) {
            if (TextMeasurer::shared().measure(line, candidate).width > room) return false;
        }
        return true;
    };
    Font fitted = fullFont_;
    for (double size = std::ceil(fullFont_.pointSize()) - 1; size >= smallestSize_ && !fits(fitted); --size) {
        fitted = fullFont_.withSize(size);
    }
    return fitted;
}

void ShrinkingLabel::setText(std::string text) {
    setStringValue(std::move(text));
    // Before its first layout the label has no width to fit to.
    if (bounds().width() > 0) fitToWidth(bounds().width());
}

void ShrinkingLabel::fitToWidth(double width) {
    const Font fitted = fittingFont(width);
    if (!(fitted == font())) setFont(fitted);
}

Size ShrinkingLabel::intrinsicContentSize() const {
    Size size = Label::intrinsicContentSize();
    if (wraps()) return size;
    // At a smaller size the label would ask for less room, and shrink
    // again in the room it got.
    double widest = 0;
    for (const auto line : Text::lines(stringValue())) {
        widest = std::max(widest, TextMeasurer::shared().measure(line, fullFont_).width);
    }
    size.width = std::max(size.width, widest + 2 * textInset().width);
    return size;
}

double ShrinkingLabel::measureFittingHeightForWidth(double width) const {
    if (wraps()) return Label::measureFittingHeightForWidth(width);
    // As tall as the text in the size it takes at that width.
    const Font fitted = fittingFont(width);
    const double height = std::max(TextMeasurer::shared().lineMetrics(fitted).lineHeight(),
                                   TextMeasurer::shared().measure(stringValue(), fitted).height);
    return sizeConstraints().apply(LayoutAxis::vertical, height + 2 * textInset().height);
}

void ShrinkingLabel::viewDidChangeSize(Size oldSize) {
    Label::viewDidChangeSize(oldSize);
    fitToWidth(bounds().width());
}

}  // namespace tallowmere
