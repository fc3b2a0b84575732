#include "platform/gfx/pango_text_measurer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/gfx/line_wrap_profile.h"
#include "platform/gfx/pango_text.h"
#include "platform/gfx/text_size_key.h"

namespace tallowmere::platform {

namespace {

// Past this many texts the profiles start again, so they cannot grow without
// bound in a long-running program.
constexpr std::size_t profileCapacity = 1024;

// Letter spacing, rises and pictures move glyphs after shaping; a profile
// holds plain shaped advances only.
bool shapedAdvancesAlone(const AttributedString& text) {
    return std::none_of(text.runs().begin(), text.runs().end(), [](const auto& run) {
        return run.attributes.kern != 0 || run.attributes.baselineOffset != 0 || run.attributes.attachment;
    });
}

// The profile of a text laid out unwrapped in one left-to-right run of one
// face, where every wrapped line is as high as the one line; nothing for
// any other text.
std::optional<LineWrapProfile> profileOf(PangoLayout* layout) {
    if (pango_layout_get_line_count(layout) != 1) return std::nullopt;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line->runs || line->runs->next) return std::nullopt;
    auto* run = static_cast<PangoLayoutRun*>(line->runs->data);
    if (run->item->analysis.level % 2 != 0) return std::nullopt;
    int attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &attributeCount);
    const int count = run->item->num_chars;
    if (attributeCount != count + 1) return std::nullopt;
    std::vector<int> advances(static_cast<std::size_t>(count), 0);
    pango_glyph_item_get_logical_widths(run, pango_layout_get_text(layout), advances.data());
    std::vector<LineWrapProfile::Character> characters(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        characters[std::size_t(i)] = {advances[std::size_t(i)] / double(PANGO_SCALE),
                                      bool(attributes[i].is_line_break), bool(attributes[i].is_white)};
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return LineWrapProfile(std::move(characters), logical.height / double(PANGO_SCALE));
}

}  // namespace

struct PangoTextMeasurer::Impl {
    pango_text::GObjectPtr<PangoContext> context{pango_font_map_create_context(pango_text::sharedFontMap())};
    // Texts measured unwrapped, by size key: a wrapping label is measured
    // unwrapped for its natural width and then wrapped, and wrapping the
    // shaped line again is far cheaper than shaping it again.
    std::unordered_map<std::string, LineWrapProfile> profiles;
};

PangoTextMeasurer::PangoTextMeasurer() {
    const auto fonts = pango_text::lockFonts();
    impl_ = std::make_unique<Impl>();
    // The same unhinted metrics the cairo canvas draws with, so measured
    // boxes fit the drawn text at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(impl_->context.get(), options);
    cairo_font_options_destroy(options);
}
PangoTextMeasurer::~PangoTextMeasurer() {
    const auto fonts = pango_text::lockFonts();
    impl_.reset();
}

LineMetrics PangoTextMeasurer::lineMetrics(const Font& font) const {
    const auto fonts = pango_text::lockFonts();
    const auto description = pango_text::fontDescription(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(impl_->context.get(), description.get(), nullptr);
    const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    const double height = pango_font_metrics_get_height(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    return {ascent, descent, std::max(0.0, height - ascent - descent)};
}

Size PangoTextMeasurer::measure(const AttributedString& text, std::optional<double> wrapWidth) const {
    return measureLines(text, wrapWidth, 0);
}

Size PangoTextMeasurer::measureLines(const AttributedString& text, std::optional<double> wrapWidth,
                                     int lines) const {
    const auto fonts = pango_text::lockFonts();
    const bool profiled = !text.empty() && shapedAdvancesAlone(text);
    const std::string key = profiled ? textSizeKey(text) : std::string();
    if (profiled && wrapWidth) {
        if (auto known = impl_->profiles.find(key); known != impl_->profiles.end()) {
            if (auto size = known->second.wrapped(*wrapWidth, lines)) return *size;
        }
    }
    // Colours do not change sizes; any appearance will do.
    const auto layout = pango_text::makeLayout(impl_->context.get(), text, wrapWidth, Appearance::light);
    if (profiled && !wrapWidth) {
        if (auto profile = profileOf(layout.get())) {
            if (impl_->profiles.size() >= profileCapacity) impl_->profiles.clear();
            impl_->profiles.insert_or_assign(key, std::move(*profile));
        }
    }
    if (lines <= 0 || pango_layout_get_line_count(layout.get()) <= lines) {
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        return {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
    }
    // Down to the bottom of the last line shown, each line as tall as its
    // own faces make it.
    PangoLayoutIter* line = pango_layout_get_iter(layout.get());
    int width = 0, bottom = 0;
    for (int i = 0; i < lines; ++i, pango_layout_iter_next_line(line)) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(line, nullptr, &logical);
        width = std::max(width, logical.width);
        pango_layout_iter_get_line_yrange(line, nullptr, &bottom);
    }
    pango_layout_iter_free(line);
    return {width / double(PANGO_SCALE), bottom / double(PANGO_SCALE)};
}

std::vector<std::string> PangoTextMeasurer::faceFamilies(const AttributedString& text) const {
    const auto fonts = pango_text::lockFonts();
    const auto layout = pango_text::makeLayout(impl_->context.get(), text, std::nullopt, Appearance::light);
    std::vector<std::string> families;
    for (GSList* line = pango_layout_get_lines_readonly(layout.get()); line; line = line->next) {
        for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next) {
            const auto* item = static_cast<PangoLayoutRun*>(run->data)->item;
            const pango_text::FontDescriptionPtr face(pango_font_describe(item->analysis.font));
            const char* family = pango_font_description_get_family(face.get());
            families.emplace_back(family ? family : "");
        }
    }
    return families;
}

}  // namespace tallowmere::platform
