#include "platform/gfx/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pango_text.h"
#include "platform/gfx/pango_text_measurer.h"

namespace tallowmere::resources {
extern const std::string_view programFontConfiguration;
}

namespace tallowmere::platform {

namespace {

// The system's configuration as fontconfig's own start loads it, less the
// list of its template files: to make that list it reads and parses every
// file of the template folder (some sixty), which only its tools show.
// Where the system's files name no cache folder, fontconfig's own loading
// supplies one.
FcConfig* loadSystemConfiguration() {
    if (FcConfig* config = FcConfigCreate()) {
        bool namesCache = false;
        if (FcConfigParseAndLoad(config, nullptr, FcTrue)) {
            if (FcStrList* caches = FcConfigGetCacheDirs(config)) {
                namesCache = FcStrListNext(caches) != nullptr;
                FcStrListDone(caches);
            }
        }
        if (namesCache) return config;
        FcConfigDestroy(config);
    }
    return FcInitLoadConfig();
}

}  // namespace

void useProgramFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading the system's files is what the first font map would do
        // anyway; only the small rule file of ours is extra. On any failure
        // fontconfig keeps its own configuration and text still draws.
        FcConfig* config = loadSystemConfiguration();
        if (!config) return;
        // The embedded text is followed by a NUL byte.
        const auto* rules = reinterpret_cast<const FcChar8*>(resources::programFontConfiguration.data());
        if (FcConfigParseAndLoadFromMemory(config, rules, FcTrue) && FcConfigBuildFonts(config))
            FcConfigSetCurrent(config);  // takes its own reference
        FcConfigDestroy(config);
    });
}

std::jthread prepareFontsInBackground() {
    return std::jthread([] {
        const auto fonts = pango_text::lockFonts();
        PangoFontMap* map = pango_text::sharedFontMap();
        PangoContext* context = pango_font_map_create_context(map);
        // The menu bar's font, in the scripts the interface writes in most.
        const auto description = pango_text::fontDescription(Font::platformSystemFont(Font::systemFontSize, {}));
        if (PangoFontset* fontset = pango_font_map_load_fontset(map, context, description.get(), nullptr)) {
            for (const gunichar character : {gunichar('A'), gunichar(0x5854)}) {  // A, 塔
                if (PangoFont* font = pango_fontset_get_font(fontset, character)) {
                    pango_font_get_hb_font(font);
                    g_object_unref(font);
                }
            }
            g_object_unref(fontset);
        }
        g_object_unref(context);
    });
}

std::jthread prepareInterfaceFontsInBackground(double scale) {
    std::vector<Font> fonts{Font::systemFont(13, FontWeight::bold), Font::menuFont(), Font::systemFont(13),
                            Font::systemFont(12), Font::systemFont(13, FontWeight::medium),
                            Font::systemFont(11, FontWeight::medium)};
    return std::jthread([fonts = std::move(fonts), scale](std::stop_token stop) {
        // Measuring and drawing reach the fonts through contexts of their
        // own settings, so each is opened both ways.
        const PangoTextMeasurer measurer;
        auto canvas = CairoCanvas::make({8, 8}, scale);
        if (!canvas) return;
        for (const Font& font : fonts) {
            if (stop.stop_requested()) return;
            constexpr std::string_view bothScripts = "A塔";
            measurer.measure(bothScripts, font);
            (*canvas)->drawText(bothScripts, {0, 0}, font, Color::black());
        }
    });
}

}  // namespace tallowmere::platform
