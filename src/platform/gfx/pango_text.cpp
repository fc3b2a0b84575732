/*
 * Turns fonts and attributed strings into pango font descriptions and layouts, and finds where
 * inline pictures sit in a finished layout. makeLayout sets the text and a base font, then builds
 * one attribute list from each run's font, colours, decorations, spacing, picture box and rise,
 * and turns on wrapping when a width is given. The font map and the font lock are function-local
 * statics created on first call. Points become pango units by multiplying by PANGO_SCALE and turn
 * back by dividing.
 */
#include "platform/gfx/pango_text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/font_configuration.h"

namespace tallowmere::platform::pango_text {
namespace {

// The system faces are Mac names; here they stand for fontconfig's defaults.
std::string pangoFamily(const Font& font) {
    // The monospaced system font maps to fontconfig's monospace alias and any other system font to
    // sans-serif; other fonts pass their family name through.
    if (font.name() == ".SystemUIFontMonospaced") return "monospace";
    if (font.isSystemFont()) return "sans-serif";
    return font.familyName();
}

// The cssWeight number is cast directly, since PangoWeight uses the same 100 to 900 scale.
PangoWeight pangoWeight(FontWeight weight) { return static_cast<PangoWeight>(cssWeight(weight)); }

guint16 channel(double value) {
    // NaN becomes 0 and other values clamp to 0 to 1 before scaling to 16 bits: 0.5 gives 32768.
    const double v = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    return static_cast<guint16>(std::lround(v * 65535));
}

void insert(PangoAttrList* list, PangoAttribute* attribute, const TextRange& range) {
    // Pango reads these as byte indices into the layout's text, so TextRange locations must be
    // byte offsets.
    attribute->start_index = static_cast<guint>(range.location);
    attribute->end_index = static_cast<guint>(range.end());
    pango_attr_list_insert(list, attribute);  // takes ownership
}

void insertColor(PangoAttrList* list, const Color& color, Appearance appearance, const TextRange& range,
                 bool background) {
    const RGBA v = color.rgba(appearance);
    if (background) {
        insert(list, pango_attr_background_new(channel(v.red), channel(v.green), channel(v.blue)), range);
        insert(list, pango_attr_background_alpha_new(channel(v.alpha)), range);
    } else {
        insert(list, pango_attr_foreground_new(channel(v.red), channel(v.green), channel(v.blue)), range);
        // Pango's alpha attribute takes values from 1 up, so a fully transparent colour is sent as
        // 1.
        insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(v.alpha))), range);
    }
}

PangoUnderline pangoUnderline(UnderlineStyle style) {
    switch (style) {
    case UnderlineStyle::none: return PANGO_UNDERLINE_NONE;
    case UnderlineStyle::single: return PANGO_UNDERLINE_SINGLE;
    case UnderlineStyle::thick: return PANGO_UNDERLINE_SINGLE;  // pango has no heavier plain line
    case UnderlineStyle::double_: return PANGO_UNDERLINE_DOUBLE;
    }
    // Reached only for a value outside the enumerators.
    return PANGO_UNDERLINE_NONE;
}

int pangoUnits(double points) {
    // Non-finite points give 0, and finite ones clamp to ±1e6 so the product fits in int: 2.5
    // points times 1024 gives 2560.
    return std::isfinite(points) ? static_cast<int>(std::lround(std::clamp(points, -1e6, 1e6) * PANGO_SCALE)) : 0;
}

double baselineOfLine(PangoLayout* layout, int lineNumber) {
    PangoLayoutIter* lines = pango_layout_get_iter(layout);
    // Moves down lineNumber lines, stopping early when there is no next line.
    for (int i = 0; i < lineNumber && pango_layout_iter_next_line(lines); ++i) {
    }
    const int baseline = pango_layout_iter_get_baseline(lines);
    pango_layout_iter_free(lines);
    // The baseline is measured from the layout's top.
    return baseline / double(PANGO_SCALE);
}

}  // namespace

PangoFontMap* sharedFontMap() {
    // The program's font configuration is installed before the map is made, and static
    // initialisation runs this once even with concurrent first callers.
    static PangoFontMap* const map = [] {
        useProgramFontConfiguration();
        return pango_cairo_font_map_new();
    }();
    return map;
}

std::unique_lock<std::recursive_mutex> lockFonts() {
    // Recursive, so a thread already holding it can call functions that lock it again.
    static std::recursive_mutex fonts;
    return std::unique_lock(fonts);
}

FontDescriptionPtr fontDescription(const Font& font) {
    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), pangoFamily(font).c_str());
    pango_font_description_set_weight(description.get(), pangoWeight(font.weight()));
    pango_font_description_set_style(description.get(), font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // A 13-point font is set as 13 * PANGO_SCALE, not scaled by resolution.
    pango_font_description_set_absolute_size(description.get(), font.pointSize() * PANGO_SCALE);
    return description;
}

GObjectPtr<PangoLayout> makeLayout(PangoContext* context, const AttributedString& text,
                                   std::optional<double> wrapWidth, Appearance appearance) {
    GObjectPtr<PangoLayout> layout(pango_layout_new(context));
    // The length is given in bytes, so the text need not be null-terminated.
    pango_layout_set_text(layout.get(), text.text().data(), static_cast<int>(text.text().size()));

    const Font defaultFont = Font::systemFont(Font::systemFontSize);
    // With no runs, or a first run without a font, the base is the system font at its default
    // size; each run also gets its own font attribute below.
    auto firstFont = text.runs().empty() ? defaultFont : text.runs().front().attributes.font.value_or(defaultFont);
    pango_layout_set_font_description(layout.get(), fontDescription(firstFont).get());

    PangoAttrList* list = pango_attr_list_new();
    for (const auto& run : text.runs()) {
        // Zero-length runs add no attributes.
        if (run.range.length == 0) continue;
        const auto& a = run.attributes;
        const Font font = a.font.value_or(defaultFont);
        insert(list, pango_attr_font_desc_new(fontDescription(font).get()), run.range);
        // Tabular digits are asked for only when the font wants them and is not already
        // fixed-pitch.
        if (font.isMonospacedDigit() && !font.isFixedPitch())
            insert(list, pango_attr_font_features_new("tnum"), run.range);
        insertColor(list, a.foregroundColor.value_or(Color::system(SystemColor::label)), appearance, run.range,
                    false);
        if (a.backgroundColor) insertColor(list, *a.backgroundColor, appearance, run.range, true);
        if (a.underline != UnderlineStyle::none) {
            insert(list, pango_attr_underline_new(pangoUnderline(a.underline)), run.range);
            if (a.underlineColor) {
                const RGBA v = a.underlineColor->rgba(appearance);
                insert(list, pango_attr_underline_color_new(channel(v.red), channel(v.green), channel(v.blue)),
                       run.range);
            }
        }
        if (a.strikethrough) insert(list, pango_attr_strikethrough_new(TRUE), run.range);
        // Non-finite kern or rise is skipped rather than cast to int.
        if (a.kern != 0 && std::isfinite(a.kern))
            insert(list, pango_attr_letter_spacing_new(static_cast<int>(std::lround(a.kern * PANGO_SCALE))),
                   run.range);
        if (a.attachment) {
            // The picture's box takes the character's place in the line; the
            // picture itself is drawn by whoever draws the layout.
            const Rect& b = a.attachment->bounds;
            // Pango boxes run y-down from the baseline, so the top is -maxY: bounds with minY -2
            // and height 12 (maxY 10) give a box from 10 above the baseline to 2 below.
            PangoRectangle box{pangoUnits(b.minX()), pangoUnits(-b.maxY()), pangoUnits(b.width()), pangoUnits(b.height())};
            insert(list, pango_attr_shape_new(&box, &box), run.range);
        }
        if (a.baselineOffset != 0 && std::isfinite(a.baselineOffset))
            insert(list, pango_attr_rise_new(static_cast<int>(std::lround(a.baselineOffset * PANGO_SCALE))),
                   run.range);
    }
    pango_layout_set_attributes(layout.get(), list);
    // The layout keeps its own reference to the list, so the local one is released at once.
    pango_attr_list_unref(list);

    if (wrapWidth && std::isfinite(*wrapWidth)) {
        // A negative wrap width clamps to 0.
        pango_layout_set_width(layout.get(), static_cast<int>(std::max(0.0, *wrapWidth) * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

std::vector<PlacedAttachment> placeAttachments(PangoLayout* layout, const AttributedString& text) {
    std::vector<PlacedAttachment> placed;
    for (const auto& [offset, attachment] : text.attachments()) {
        // Attachment offsets are used as byte indices into the layout's text.
        const int index = static_cast<int>(offset);
        PangoRectangle position;
        pango_layout_index_to_pos(layout, index, &position);
        int lineNumber = 0, x = 0;
        pango_layout_index_to_line_x(layout, index, FALSE, &lineNumber, &x);
        // Taking the smaller of x and x + width gives the left edge even when the box has negative
        // width, as in right-to-left text.
        const double left = std::min(position.x, position.x + position.width) / double(PANGO_SCALE);
        const Rect& b = attachment->bounds;
        placed.push_back(
            {attachment, Rect{left + b.minX(), baselineOfLine(layout, lineNumber) - b.maxY(), b.width(), b.height()}});
    }
    return placed;
}

PangoAlignment alignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::center: return PANGO_ALIGN_CENTER;
    case TextAlignment::right: return PANGO_ALIGN_RIGHT;
    case TextAlignment::left:
    case TextAlignment::justified:
    case TextAlignment::natural: return PANGO_ALIGN_LEFT;
    }
    return PANGO_ALIGN_LEFT;
}

}  // namespace tallowmere::platform::pango_text
