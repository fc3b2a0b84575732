// The floor under the main window's start without a display: the least a
// program with the same text libraries does before its first text can be
// drawn. It reads the font configuration, makes pango's font map, lays one
// line out on a cairo surface and measures it, and exits (status 0 when the
// text has a width). The line is in the language LANG names, Chinese or
// else English, and in that language's script alone: a Latin and a CJK
// line would load two fonts where the program's first page in one
// language loads one, and make the floor twice what that page needs.
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>

int main() {
    const char* language = std::getenv("LANG");
    const bool chinese = language && std::strncmp(language, "zh", 2) == 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 48);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("sans-serif 13px");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, chinese ? "塔洛梅百宝箱" : "Tallowmere Sparkwell", -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    return width > 0 ? 0 : 1;
}
