/*
 * Implements a colour that is either fixed components in one of five spaces or a named system
 * colour resolved against a light or dark appearance. A system colour's own components are not
 * read: resolved() looks the name up in a table and yields sRGB, and the readers go through rgba()
 * or resolved(), so they see the looked-up value. An alpha set on a system colour with
 * withAlphaComponent replaces the table's alpha. White spaces keep one component in c0_ and repeat
 * it as red, green and blue. Also builds colours from HSB and six-digit hex text, and prints a
 * readable description.
 */
#include "platform/gfx/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/base/format.h"
#include "platform/base/text.h"

namespace tallowmere::platform {
namespace {

// One table row: the enumerator, the name printed for it, and its light and dark sRGB values with
// alpha.
struct DynamicEntry {
    SystemColor color;
    std::string_view name;
    RGBA light;
    RGBA dark;
};

// Light and dark values of the named colours, close to what the Mac shows so
// snapshots look familiar.
constexpr std::array<DynamicEntry, 34> dynamicTable{{
    {SystemColor::label, "label", {0, 0, 0, 0.85}, {1, 1, 1, 0.85}},
    {SystemColor::secondaryLabel, "secondaryLabel", {0, 0, 0, 0.5}, {1, 1, 1, 0.55}},
    {SystemColor::tertiaryLabel, "tertiaryLabel", {0, 0, 0, 0.26}, {1, 1, 1, 0.25}},
    {SystemColor::quaternaryLabel, "quaternaryLabel", {0, 0, 0, 0.1}, {1, 1, 1, 0.1}},
    {SystemColor::text, "text", {0, 0, 0, 1}, {1, 1, 1, 1}},
    {SystemColor::textBackground, "textBackground", {1, 1, 1, 1}, {0.118, 0.118, 0.118, 1}},
    {SystemColor::placeholderText, "placeholderText", {0, 0, 0, 0.25}, {1, 1, 1, 0.25}},
    {SystemColor::controlText, "controlText", {0, 0, 0, 0.85}, {1, 1, 1, 0.85}},
    {SystemColor::disabledControlText, "disabledControlText", {0, 0, 0, 0.25}, {1, 1, 1, 0.25}},
    {SystemColor::controlAccent, "controlAccent", {0, 0.478, 1, 1}, {0.039, 0.518, 1, 1}},
    {SystemColor::controlBackground, "controlBackground", {1, 1, 1, 1}, {0.118, 0.118, 0.118, 1}},
    {SystemColor::windowBackground, "windowBackground", {0.925, 0.925, 0.925, 1}, {0.196, 0.196, 0.196, 1}},
    {SystemColor::underPageBackground, "underPageBackground", {0.588, 0.588, 0.588, 0.9}, {0.157, 0.157, 0.157, 1}},
    {SystemColor::separator, "separator", {0, 0, 0, 0.1}, {1, 1, 1, 0.1}},
    {SystemColor::grid, "grid", {0.902, 0.902, 0.902, 1}, {0.102, 0.102, 0.102, 1}},
    {SystemColor::selectedContentBackground, "selectedContentBackground", {0, 0.388, 0.882, 1}, {0, 0.345, 0.816, 1}},
    {SystemColor::unemphasizedSelectedContentBackground, "unemphasizedSelectedContentBackground",
     {0.863, 0.863, 0.863, 1}, {0.275, 0.275, 0.275, 1}},
    {SystemColor::selectedMenuItemText, "selectedMenuItemText", {1, 1, 1, 1}, {1, 1, 1, 1}},
    {SystemColor::alternateSelectedControlText, "alternateSelectedControlText", {1, 1, 1, 1}, {1, 1, 1, 1}},
    {SystemColor::link, "link", {0, 0.408, 0.855, 1}, {0.255, 0.612, 1, 1}},
    {SystemColor::shadow, "shadow", {0, 0, 0, 1}, {0, 0, 0, 1}},
    {SystemColor::red, "systemRed", {1, 0.231, 0.188, 1}, {1, 0.271, 0.227, 1}},
    {SystemColor::orange, "systemOrange", {1, 0.584, 0, 1}, {1, 0.624, 0.039, 1}},
    {SystemColor::yellow, "systemYellow", {1, 0.8, 0, 1}, {1, 0.839, 0.039, 1}},
    {SystemColor::green, "systemGreen", {0.157, 0.804, 0.255, 1}, {0.196, 0.843, 0.294, 1}},
    {SystemColor::mint, "systemMint", {0, 0.78, 0.745, 1}, {0.4, 0.831, 0.812, 1}},
    {SystemColor::teal, "systemTeal", {0.349, 0.678, 0.769, 1}, {0.416, 0.769, 0.863, 1}},
    {SystemColor::cyan, "systemCyan", {0.196, 0.678, 0.902, 1}, {0.353, 0.784, 0.961, 1}},
    {SystemColor::blue, "systemBlue", {0, 0.478, 1, 1}, {0.039, 0.518, 1, 1}},
    {SystemColor::indigo, "systemIndigo", {0.345, 0.337, 0.839, 1}, {0.369, 0.361, 0.902, 1}},
    {SystemColor::purple, "systemPurple", {0.686, 0.322, 0.871, 1}, {0.749, 0.353, 0.949, 1}},
    {SystemColor::pink, "systemPink", {1, 0.176, 0.333, 1}, {1, 0.216, 0.373, 1}},
    {SystemColor::brown, "systemBrown", {0.635, 0.518, 0.369, 1}, {0.675, 0.557, 0.408, 1}},
    {SystemColor::gray, "systemGray", {0.557, 0.557, 0.576, 1}, {0.596, 0.596, 0.616, 1}},
}};

// A linear scan over the table's 34 rows; an enumerator not listed gets the first row's values and
// name.
const DynamicEntry& entryFor(SystemColor color) {
    for (const auto& entry : dynamicTable)
        if (entry.color == color) return entry;
    return dynamicTable.front();  // unreachable for valid enumerators
}

// These two spaces hold a single grey value.
bool isWhiteSpace(ColorSpace space) {
    return space == ColorSpace::calibratedWhite || space == ColorSpace::deviceWhite;
}

// NaN maps to 0; 1.2 becomes 1 and -0.3 becomes 0.
double clampUnit(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

std::string_view spaceName(ColorSpace space) {
    switch (space) {
    case ColorSpace::sRGB: return "sRGB";
    case ColorSpace::calibratedRGB: return "calibratedRGB";
    case ColorSpace::deviceRGB: return "deviceRGB";
    case ColorSpace::calibratedWhite: return "calibratedWhite";
    case ColorSpace::deviceWhite: return "deviceWhite";
    }
    // Reached only for a value outside the five listed.
    return "?";
}

// %g drops trailing zeros: 0.5 prints as "0.5" and 1 as "1".
std::string number(double v) { return formatTemplate("%g", v); }

}  // namespace

// The name as stored in the table, so red gives "systemRed".
std::string_view rawValue(SystemColor color) { return entryFor(color).name; }

// Components and alpha are stored as given, without clamping.
Color::Color(ColorSpace space, double c0, double c1, double c2, double alpha)
    : space_(space), c0_(c0), c1_(c1), c2_(c2), alpha_(alpha) {}

Color Color::sRGB(double red, double green, double blue, double alpha) {
    return Color(ColorSpace::sRGB, red, green, blue, alpha);
}
Color Color::calibratedRGB(double red, double green, double blue, double alpha) {
    return Color(ColorSpace::calibratedRGB, red, green, blue, alpha);
}
Color Color::deviceRGB(double red, double green, double blue, double alpha) {
    return Color(ColorSpace::deviceRGB, red, green, blue, alpha);
}
// The grey goes in c0_; c1_ and c2_ stay 0 and are not read for white spaces.
Color Color::calibratedWhite(double white, double alpha) {
    return Color(ColorSpace::calibratedWhite, white, 0, 0, alpha);
}
Color Color::deviceWhite(double white, double alpha) { return Color(ColorSpace::deviceWhite, white, 0, 0, alpha); }

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
    if (!std::isfinite(hue)) hue = 0;
    // The hue wraps to 0...1 first, so 1.25 and -0.75 both give 0.25.
    const double h = (hue - std::floor(hue)) * 6;  // sector 0..6
    const double s = clampUnit(saturation), v = clampUnit(brightness);
    // The % 6 keeps the sector in 0...5 should rounding make h exactly 6.
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    // Hue 0.25 with s = v = 1 gives h = 1.5, sector 1, f = 0.5, p = 0, q = 0.5, and the result is
    // sRGB(0.5, 1, 0). Alpha passes through unclamped.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0: return sRGB(v, t, p, alpha);
    case 1: return sRGB(q, v, p, alpha);
    case 2: return sRGB(p, v, t, alpha);
    case 3: return sRGB(p, q, v, alpha);
    case 4: return sRGB(t, p, v, alpha);
    default: return sRGB(v, p, q, alpha);
    }
}

Color Color::system(SystemColor color) {
    // These black components are not read: each reader checks systemColor_ or resolves first.
    Color result(ColorSpace::sRGB, 0, 0, 0, 1);
    result.systemColor_ = color;
    return result;
}

// Accepts text with or without one leading '#'; three-digit forms are rejected by the length test.
// "#FF8000" gives 0xFF8000 and then (1, 128/255 ≈ 0.502, 0, 1).
std::optional<Color> Color::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    int value = 0;
    for (char c : text) {
        const int digit = Text::hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return sRGB(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1);
}

Color Color::resolved(Appearance appearance) const {
    // Fixed colours come back unchanged whatever the appearance.
    if (!systemColor_) return *this;
    const auto& entry = entryFor(*systemColor_);
    const RGBA& v = appearance == Appearance::dark ? entry.dark : entry.light;
    // For example label in dark with an alpha set to 0.5 gives (1, 1, 1, 0.5) instead of the
    // table's 0.85.
    return sRGB(v.red, v.green, v.blue, dynamicAlphaSet_ ? alpha_ : v.alpha);
}

RGBA Color::rgba() const {
    if (systemColor_) return resolved().rgba();
    // A white-space colour expands to equal red, green and blue.
    if (isWhiteSpace(space_)) return {c0_, c0_, c0_, alpha_};
    return {c0_, c1_, c2_, alpha_};
}

double Color::alpha() const { return rgba().alpha; }

// White spaces return their own component; other colours go through luminance of their RGB values.
double Color::whiteComponent() const {
    if (!systemColor_ && isWhiteSpace(space_)) return c0_;
    const RGBA v = rgba();
    return luminance(v.red, v.green, v.blue);
}

HSBA Color::hsba() const {
    const RGBA v = rgba();
    const double maxC = std::max({v.red, v.green, v.blue});
    const double minC = std::min({v.red, v.green, v.blue});
    const double delta = maxC - minC;
    // For (1, 0.5, 0): max 1, min 0, delta 1, h = 0.5 / 6 ≈ 0.083, saturation 1, brightness 1.
    // Greys have delta 0 and keep hue 0.
    HSBA result{0, maxC > 0 ? delta / maxC : 0, maxC, v.alpha};
    if (delta > 0) {
        double h;
        if (maxC == v.red) h = (v.green - v.blue) / delta;
        else if (maxC == v.green) h = 2 + (v.blue - v.red) / delta;
        else h = 4 + (v.red - v.green) / delta;
        h /= 6;
        // A red maximum with blue above green gives a negative h, wrapped by adding 1.
        result.hue = h < 0 ? h + 1 : h;
    }
    return result;
}

// The alpha is not clamped; on a system colour the flag makes it replace the table's alpha when
// resolved.
Color Color::withAlphaComponent(double alpha) const {
    Color result = *this;
    result.alpha_ = alpha;
    if (systemColor_) result.dynamicAlphaSet_ = true;
    return result;
}

Color Color::usingColorSpace(ColorSpace space) const {
    // Resolving first turns a system colour into its sRGB value; a colour already in the target
    // space is returned as it is.
    const Color source = resolved();
    if (source.space_ == space) return source;
    // Towards a white space the grey is whiteComponent(); towards an RGB space the components are
    // copied as they are.
    if (isWhiteSpace(space)) return Color(space, source.whiteComponent(), 0, 0, source.alpha_);
    const RGBA v = source.rgba();
    return Color(space, v.red, v.green, v.blue, v.alpha);
}

Color Color::blended(double fraction, const Color& other) const {
    // Fraction 0 gives this colour's values and 1 the other's; 0.25 between grey levels 0 and 1
    // gives 0.25. The result is always sRGB.
    const double f = clampUnit(fraction);
    const RGBA a = rgba(), b = other.rgba();
    auto mix = [f](double x, double y) { return x + (y - x) * f; };
    return sRGB(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}

std::string Color::hexString() const {
    const RGBA v = rgba();
    // Red 0.5 gives lround(127.5) = 128, printed as "80"; alpha is not written.
    auto byte = [](double c) { return static_cast<int>(std::lround(clampUnit(c) * 255)); };
    // Room for '#', six hex digits and the terminating zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", byte(v.red), byte(v.green), byte(v.blue));
    return buffer;
}

std::string Color::description() const {
    // A system colour prints its name, plus its alpha only when one was set.
    if (systemColor_) {
        std::string text(rawValue(*systemColor_));
        if (dynamicAlphaSet_) text += " alpha " + number(alpha_);
        return text;
    }
    // For example a device white of 0.5 prints as "deviceWhite(0.5, 1)".
    std::string text(spaceName(space_));
    text += "(";
    if (isWhiteSpace(space_)) {
        text += number(c0_);
    } else {
        text += number(c0_) + ", " + number(c1_) + ", " + number(c2_);
    }
    return text + ", " + number(alpha_) + ")";
}

}  // namespace tallowmere::platform
