#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "platform/gfx/text_measurer.h"
#include "screen/blackboard_sign_fitting.h"

namespace tallowmere::testing {

// The search a sign's size is held to, and measured against: every size from
// the requested one down in steps of 2, measured in turn until one fits.
inline double stepwiseSignFit(const std::string& text, const std::string& family, double requested,
                              platform::Size box, const platform::TextMeasurer& measurer) {
    double size = requested;
    if (!(size > 8)) return size;
    while (true) {
        const platform::Size measured = measurer.measure(text, blackboardSignFont(family, size), box.width);
        if (measured.height <= box.height && measured.width <= box.width) return size;
        size = std::max(size - 2, 8.0);
        if (size <= 8) return size;
    }
}

// Counts the layouts it is asked for.
class CountingMeasurer final : public platform::TextMeasurer {
public:
    explicit CountingMeasurer(const platform::TextMeasurer& inner) : inner_(inner) {}
    platform::LineMetrics lineMetrics(const platform::Font& font) const override { return inner_.lineMetrics(font); }
    platform::Size measure(const platform::AttributedString& text, std::optional<double> wrapWidth) const override {
        ++layouts;
        return inner_.measure(text, wrapWidth);
    }
    using TextMeasurer::measure;
    mutable int layouts = 0;

private:
    const platform::TextMeasurer& inner_;
};

}  // namespace tallowmere::testing
