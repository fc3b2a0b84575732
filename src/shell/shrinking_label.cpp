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
    const auto lines = Text::lines(stringValue());
    const auto widestLineAt = [&](const Font& candidate) {
        double widest = 0;
        for (const auto line : lines) widest = std::max(widest, TextMeasurer::shared().measure(line, candidate).width);
        return widest;
    };
    const double fullWidth = widestLineAt(fullFont_);
    const double largest = std::ceil(fullFont_.pointSize()) - 1;
    if (fullWidth <= room || largest < smallestSize_) return fullFont_;
    // Whole sizes from `largest` down to the least one not below the
    // smallest size.
    const double least = largest - std::floor(largest - smallestSize_);
    // Each size is a fontconfig sort and a shaping of every line, so the
    // size is not searched for: widths grow in proportion to the size, which
    // gives it from the full size's width, and a measurement there confirms
    // it. Each glyph's advance is rounded to a whole point, so a line may be
    // off the proportion by half a point a glyph (one a character at most):
    // a size up is measured only when that leaves it room to fit.
    std::size_t longest = 0;
    for (const auto line : lines) {
        longest = std::max<std::size_t>(longest, std::count_if(line.begin(), line.end(), [](char byte) {
                                            return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
                                        }));
    }
    const double rounding = longest / 2.0;
    const auto mayFitAbove = [&](double size, double widthThere) {
        return (widthThere - rounding) * (size + 1) / size - rounding <= room;
    };
    const auto widthAt = [&](double size) { return widestLineAt(fullFont_.withSize(size)); };
    double size = std::clamp(std::floor(fullFont_.pointSize() * room / fullWidth), least, largest);
    double widthThere = widthAt(size);
    while (widthThere > room && size > least) widthThere = widthAt(--size);
    if (widthThere > room) return fullFont_.withSize(size);
    while (size < largest && mayFitAbove(size, widthThere)) {
        const double widthAbove = widthAt(size + 1);
        if (widthAbove > room) break;
        ++size;
        widthThere = widthAbove;
    }
    return fullFont_.withSize(size);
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
