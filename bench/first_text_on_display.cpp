// The floor under the program's first frame on a display: the least a
// program with the same drawing libraries does to show a text. It opens an
// X11 window, waits until it is shown, paints one line of text with cairo and
// pango into it, hands it to the server, says so on standard error ("text
// shown", as the program's trace says "desktop shown on the display") and
// exits.
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <pango/pangocairo.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("first_text_on_display: no display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    constexpr int width = 640, height = 48;
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == Expose) break;
    }

    cairo_surface_t* surface =
        cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("sans-serif 13px");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "Tallowmere Sparkwell 塔洛梅百宝箱", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 12, 14);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    XFlush(display);
    std::fputs("text shown\n", stderr);

    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    XCloseDisplay(display);
    return 0;
}
