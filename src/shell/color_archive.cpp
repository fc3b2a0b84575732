/*
 * Turns a colour into binary property-list bytes and back. archive writes the class name, the
 * colour space's name and its components: two (white, alpha) for the two white spaces and four
 * (red, green, blue, alpha) for the others. unarchive checks the same three entries in turn,
 * refusing at the first that does not fit, and then rebuilds the colour through make. nameOf and
 * spaceNamed both search one table, so a space is named the same way when written and when read.
 */
#include "shell/color_archive.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/property_list.h"

namespace tallowmere::ColorArchive {

using platform::Color;
using platform::ColorSpace;
using platform::Error;
using platform::ErrorCode;
using platform::PropertyValue;

namespace {

constexpr std::string_view className = "Color";

// Each colour space that can be archived, paired with the name stored for it; a space must be
// listed here to be written by name or accepted back.
constexpr std::array<std::pair<ColorSpace, std::string_view>, 5> spaceNames = {{
    {ColorSpace::sRGB, "sRGB"},
    {ColorSpace::calibratedRGB, "calibratedRGB"},
    {ColorSpace::deviceRGB, "deviceRGB"},
    {ColorSpace::calibratedWhite, "calibratedWhite"},
    {ColorSpace::deviceWhite, "deviceWhite"},
}};

std::string_view nameOf(ColorSpace space) {
    for (const auto& [candidate, name] : spaceNames) {
        if (candidate == space) return name;
    }
    return {};
}

// Names are compared exactly, case included; an unknown name gives none, which unarchive refuses
// as an unknown colour space.
std::optional<ColorSpace> spaceNamed(std::string_view name) {
    for (const auto& [space, candidate] : spaceNames) {
        if (candidate == name) return space;
    }
    return std::nullopt;
}

bool isWhite(ColorSpace space) { return space == ColorSpace::calibratedWhite || space == ColorSpace::deviceWhite; }

// Precondition: c holds two values for a white space and four for the others, which unarchive's
// count check ensures; calibratedWhite with {0.5, 1} becomes white 0.5 at alpha 1.
Color make(ColorSpace space, const std::vector<double>& c) {
    switch (space) {
        case ColorSpace::sRGB: return Color::sRGB(c[0], c[1], c[2], c[3]);
        case ColorSpace::calibratedRGB: return Color::calibratedRGB(c[0], c[1], c[2], c[3]);
        case ColorSpace::deviceRGB: return Color::deviceRGB(c[0], c[1], c[2], c[3]);
        case ColorSpace::calibratedWhite: return Color::calibratedWhite(c[0], c[1]);
        case ColorSpace::deviceWhite: return Color::deviceWhite(c[0], c[1]);
    }
    // Reached only for a value outside the listed enumerators.
    return Color::black();
}

// Every shape failure shares the wrongShape code and this prefix, so a missing space reads "Not an
// archived colour: unknown colour space".
Error refused(const std::string& why) { return Error{ErrorCode::wrongShape, "Not an archived colour: " + why, 0}; }

}  // namespace

platform::Result<platform::Data> archive(const Color& color) {
    if (color.isDynamic()) {
        return Error{ErrorCode::unsupported, "A named dynamic colour has no components to archive", 0};
    }
    const platform::RGBA rgba = color.rgba();
    PropertyValue::Array components;
    // White spaces store the grey level from whiteComponent rather than rgba, so a white colour
    // comes back in its own space with two components.
    if (isWhite(color.colorSpace())) {
        components = {color.whiteComponent(), rgba.alpha};
    } else {
        components = {rgba.red, rgba.green, rgba.blue, rgba.alpha};
    }
    return platform::PropertyList::write(
        PropertyValue(PropertyValue::Dictionary{
            {"$class", className},
            {"colorSpace", nameOf(color.colorSpace())},
            {"components", std::move(components)},
        }),
        platform::PropertyListFormat::binary);
}

platform::Result<Color> unarchive(const platform::Data& bytes) {
    auto root = platform::PropertyList::read(std::span<const std::uint8_t>(bytes));
    if (!root) return root.error();
    const PropertyValue* type = root->find("$class");
    // A missing or non-string class entry counts as another class, just as a different name does.
    if (!type || !type->asString() || *type->asString() != className) return refused("another class");
    const PropertyValue* spaceName = root->find("colorSpace");
    const auto space = spaceName && spaceName->asString() ? spaceNamed(*spaceName->asString()) : std::nullopt;
    if (!space) return refused("unknown colour space");
    const PropertyValue* list = root->find("components");
    // The count must match the space exactly, 2 for white and 4 otherwise, so make never indexes
    // past the vector; a three-element list for sRGB is refused.
    if (!list || !list->asArray() || list->asArray()->size() != (isWhite(*space) ? 2u : 4u)) {
        return refused("components missing");
    }
    std::vector<double> components;
    for (const PropertyValue& value : *list->asArray()) {
        auto number = value.asNumber();
        // NaN and infinities are refused along with entries that are not numbers.
        if (!number || !std::isfinite(*number)) return refused("a component is not a number");
        components.push_back(*number);
    }
    return make(*space, components);
}

}  // namespace tallowmere::ColorArchive
