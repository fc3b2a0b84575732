#pragma once

#include <memory>
#include <string>

#include "platform/gfx/font.h"
#include "platform/ui/label.h"

namespace tallowmere {

// A label that keeps each written line of its text whole: where a line is
// wider than the label, the text takes a smaller size of its font, down to
// a least size, below which it is cut as its line break mode says. It asks
// a stack for the width of its text at full size, and fits itself to the
// width it is given.
class ShrinkingLabel : public platform::Label {
public:
    static std::shared_ptr<ShrinkingLabel> make(platform::Font font, double smallestSize);

    // Replaces the text and fits it to the label's width.
    void setText(std::string text);
    // Fits the text to a width the label is about to be given.
    void fitToWidth(double width);

    platform::Size intrinsicContentSize() const override;
    double measureFittingHeightForWidth(double width) const override;
    void viewDidChangeSize(platform::Size oldSize) override;

protected:
    ShrinkingLabel(platform::Font font, double smallestSize);

private:
    // The full font in its largest whole-point size, from its own down to the
    // least, at which every line of the text fits `width` unwrapped.
    platform::Font fittingFont(double width) const;

    platform::Font fullFont_;
    double smallestSize_;
};

}  // namespace tallowmere
