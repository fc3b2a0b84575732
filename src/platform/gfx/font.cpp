/*
 * Makes Font values: system, menu, monospaced and named fonts, plus copies with another size,
 * weight or italic. `systemFont` and `menuFont` go through the shared FontLibrary when an
 * AppContext is current, so its replacement applies; without one they build the platform's font
 * directly. Sizes that are not finite and positive fall back to a standard size. Weights map to
 * names, CSS numbers and traits by their position in the FontWeight enum.
 */
#include "platform/gfx/font.h"

#include <cmath>

#include "platform/base/format.h"
#include "platform/gfx/font_library.h"
#include "platform/runtime/app_context.h"

namespace tallowmere::platform {
namespace {

constexpr std::string_view systemFontName = ".SystemUIFont";
constexpr std::string_view monospacedFontName = ".SystemUIFontMonospaced";
constexpr double standardMenuFontSize = 14;

constexpr std::array<std::string_view, 9> weightNames{
    "ultraLight", "thin", "light", "regular", "medium", "semibold", "bold", "heavy", "black",
};

// NaN, infinity, zero and negative sizes all give `standard`: usableSize(-3, 14) is 14.
double usableSize(double size, double standard) {
    return std::isfinite(size) && size > 0 ? size : standard;
}

}  // namespace

// Indexes by the enum's value, so weightNames must follow FontWeight's order.
std::string_view rawValue(FontWeight weight) { return weightNames[static_cast<std::size_t>(weight)]; }

std::optional<FontWeight> fontWeightFromRawValue(std::string_view name) {
    for (FontWeight weight : allFontWeights)
        if (rawValue(weight) == name) return weight;
    return std::nullopt;
}

// Index times 100, plus 100: ultraLight (0) is 100, regular (3) is 400, black (8) is 900.
int cssWeight(FontWeight weight) { return (static_cast<int>(weight) + 1) * 100; }

FontWeight fontWeightFromCss(double css) {
    // Comparisons with NaN are false, so NaN lands here, as does exactly 100.
    if (!(css > 100)) return FontWeight::ultraLight;  // also NaN
    if (css >= 900) return FontWeight::black;
    // Ties (150, 250, ...) round up to the heavier weight.
    const int index = static_cast<int>(std::floor((css - 100) / 100 + 0.5));
    // css is strictly between 100 and 900 here, so index is 0...8. For example, 450 gives
    // floor(3.5 + 0.5) = 4, medium, while 449 gives 3, regular.
    return allFontWeights[static_cast<std::size_t>(index)];
}

double weightTrait(FontWeight weight) {
    // Regular is 0; lighter weights are negative and heavier ones positive.
    constexpr std::array<double, 9> traits{-0.8, -0.6, -0.4, 0, 0.23, 0.3, 0.4, 0.56, 0.62};
    return traits[static_cast<std::size_t>(weight)];
}

Font::Font(std::string name, std::string family, double size, FontWeight weight)
    : name_(std::move(name)), familyName_(std::move(family)), size_(size), weight_(weight) {}

Font Font::platformSystemFont(double size, std::optional<FontWeight> weight) {
    Font font{std::string(systemFontName), std::string(systemFontName), usableSize(size, systemFontSize),
              weight.value_or(FontWeight::regular)};
    font.system_ = true;
    return font;
}

Font Font::platformMenuFont(double size) {
    // An unusable size becomes 14 here, so platformSystemFont's own fallback never applies.
    return platformSystemFont(usableSize(size, standardMenuFontSize), std::nullopt);
}

Font Font::systemFont(double size, FontWeight weight) {
    // With no context there is no library and so no replacement.
    if (!AppContext::hasCurrent()) return platformSystemFont(size, weight);
    return FontLibrary::shared().systemFont(size, weight);
}

// Built directly, so a library replacement does not reach it.
Font Font::boldSystemFont(double size) { return platformSystemFont(size, FontWeight::bold); }

Font Font::monospacedDigitSystemFont(double size, FontWeight weight) {
    Font font = platformSystemFont(size, weight);
    font.monospacedDigits_ = true;
    return font;
}

Font Font::monospacedSystemFont(double size, FontWeight weight) {
    Font font{std::string(monospacedFontName), std::string(monospacedFontName), usableSize(size, systemFontSize),
              weight};
    font.system_ = true;
    font.fixedPitch_ = true;
    font.monospacedDigits_ = true;
    return font;
}

Font Font::menuFont(double size) {
    if (!AppContext::hasCurrent()) return platformMenuFont(size);
    return FontLibrary::shared().menuFont(size);
}

std::optional<Font> Font::named(std::string_view name, double size) {
    if (!AppContext::hasCurrent()) return std::nullopt;
    const auto face = FontLibrary::shared().typeface(name);
    if (!face) return std::nullopt;
    Font font(face->name, face->family, usableSize(size, systemFontSize), face->weight);
    font.italic_ = face->italic;
    font.fixedPitch_ = face->fixedPitch;
    // A fixed-pitch face has monospaced digits too, which description() then leaves unmentioned.
    font.monospacedDigits_ = face->fixedPitch;
    // Marks faces of the two system families so withWeight synthesises their weight instead of
    // searching the library.
    font.system_ = face->family == systemFontName || face->family == monospacedFontName;
    return font;
}

Font Font::named(std::string_view name, double size, const Font& fallback) {
    return named(name, size).value_or(fallback);
}

Font Font::withSize(double size) const {
    Font font = *this;
    // An unusable size keeps the font's current size.
    font.size_ = usableSize(size, size_);
    return font;
}

Font Font::withWeight(FontWeight weight) const {
    Font font = *this;
    font.weight_ = weight;
    if (system_ || !AppContext::hasCurrent()) return font;
    // A named face changes to its family's face of that weight when there is
    // one; otherwise the weight is synthesised from the face it has.
    for (const auto& face : FontLibrary::shared().typefaces()) {
        // The first face matching family, weight and slant wins. If none matches, the name stays
        // and only weight_ changes.
        if (face.family == familyName_ && face.weight == weight && face.italic == italic_) {
            font.name_ = face.name;
            break;
        }
    }
    return font;
}

Font Font::italic() const {
    Font font = *this;
    font.italic_ = true;
    return font;
}

std::string Font::description() const {
    // %g drops trailing zeros, giving ".SystemUIFont 13 bold" or "Menlo 12.5 regular italic".
    std::string text = name_ + " " + formatTemplate("%g", size_) + " " + std::string(rawValue(weight_));
    if (italic_) text += " italic";
    if (monospacedDigits_ && !fixedPitch_) text += " monospacedDigits";
    return text;
}

}  // namespace tallowmere::platform
