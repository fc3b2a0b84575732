#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <optional>

#include "platform/gfx/cairo_canvas_internal.h"
#include "platform/gfx/pango_text.h"

namespace tallowmere::platform {

void CairoCanvas::onText(const AttributedString& text, Point origin, std::optional<double> wrapWidth,
                         TextAlignment alignment) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    const bool flipped = st.transform.flipsOrientation();
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    cairo_t* target = surface_->cr;
    auto fonts = pango_text::lockFonts();
    PangoContext* context = pango_font_map_create_context(pango_text::sharedFontMap());
    cairo_save(target);
    cairo_set_matrix(target, &matrix);
    pango_cairo_update_context(target, context);
    // Fonts are chosen for the text's size in points, as the measurer
    // chooses them, not for its size in device pixels: at a few pixels
    // another face may be picked, with other line heights (a blank line
    // grows), and the text would run out of the box measured for it.
    // Cairo still draws the outlines at the device's scale.
    pango_context_set_matrix(context, nullptr);
    cairo_restore(target);
    // Hinting to whole device pixels would make glyph widths depend on the
    // transform; keep outlines exact.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    auto layout = pango_text::makeLayout(context, text, wrapWidth, appearance());
    // Pango places each line within the wrap width; unwrapped text has no
    // box to place its lines in.
    if (wrapWidth) pango_layout_set_alignment(layout.get(), pango_text::alignment(alignment));
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.get(), &ink, &logical);
    const double height = logical.height / double(PANGO_SCALE);
    // Pango lays out toward +y of a y-down space: user space is turned so
    // that the glyphs stand upright on the device.
    const double top = flipped ? origin.y : (wrapWidth ? origin.y : origin.y + height);
    const double ySign = flipped ? 1 : -1;
    const auto drawn = [&] {
        const double x0 = origin.x + ink.x / double(PANGO_SCALE), x1 = x0 + ink.width / double(PANGO_SCALE);
        const double y0 = top + ySign * ink.y / double(PANGO_SCALE);
        const double y1 = y0 + ySign * ink.height / double(PANGO_SCALE);
        // Glyph outlines may reach a little past pango's ink box.
        return pixelsCovering(matrix, x0, std::min(y0, y1), x1, std::max(y0, y1)).outset(2);
    };
    withEffects(surface_->target(), st, appearance(), Painting::severalOperations, drawn, [&](cairo_t* cr, double) {
        cairo_set_matrix(cr, &matrix);
        cairo_translate(cr, origin.x, top);
        if (!flipped) cairo_scale(cr, 1, -1);
        pango_cairo_update_context(cr, context);
        pango_context_set_matrix(context, nullptr);  // as measured, above
        pango_layout_context_changed(layout.get());
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout.get());
    });
    const auto attachments = pango_text::placeAttachments(layout.get(), text);
    layout.reset();
    g_object_unref(context);
    // A picture may measure or draw text of its own: without the lock, so
    // that no thread waits for it while holding a measurer's.
    fonts.unlock();
    for (const auto& placed : attachments) {
        if (!placed.attachment->image) continue;
        save();
        translate(origin.x, top);
        if (!flipped) scale(1, -1);
        // Layout space runs y down; the picture stands upright in it.
        translate(placed.rect.minX(), placed.rect.maxY());
        scale(1, -1);
        drawImage(*placed.attachment->image, {0, 0, placed.rect.width(), placed.rect.height()});
        restore();
    }
}

void CairoCanvas::onTextLayout(const TextLayout& layout, Point origin, const Color& color) {
    const GraphicsState& st = state();
    if (!drawable(st.transform)) return;
    const bool flipped = st.transform.flipsOrientation();
    const cairo_matrix_t matrix = userMatrix(surface_->device, st.transform);
    auto* engineLayout = static_cast<PangoLayout*>(layout.engineLayout());
    auto fonts = pango_text::lockFonts();
    PangoRectangle ink;
    pango_layout_get_extents(engineLayout, &ink, nullptr);
    const double ySign = flipped ? 1 : -1;
    const auto drawn = [&] {
        const double x0 = origin.x + ink.x / double(PANGO_SCALE), x1 = x0 + ink.width / double(PANGO_SCALE);
        const double y0 = origin.y + ySign * ink.y / double(PANGO_SCALE);
        const double y1 = y0 + ySign * ink.height / double(PANGO_SCALE);
        return pixelsCovering(matrix, x0, std::min(y0, y1), x1, std::max(y0, y1)).outset(2);
    };
    // The layout was shaped once, in points; it is painted through the
    // device's transform as it stands, so its glyphs stay where the text
    // system measured them.
    withEffects(surface_->target(), st, appearance(), Painting::severalOperations, drawn, [&](cairo_t* cr, double alpha) {
        cairo_set_matrix(cr, &matrix);
        cairo_translate(cr, origin.x, origin.y);
        if (!flipped) cairo_scale(cr, 1, -1);
        setSourceColor(cr, color, appearance(), alpha);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, engineLayout);
    });
}

}  // namespace tallowmere::platform
