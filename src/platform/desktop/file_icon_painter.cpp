/*
 * Sorts a path into folder, application or document, and paints the matching generic icon or a
 * lettered tile for an application. Each icon is a 64 × 64 pt image with a drawing handler. The
 * handler scales its fixed coordinates by the drawn width over 64, so the same picture draws at
 * any size.
 */
#include "platform/desktop/file_icon_painter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/base/text.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text_measurer.h"

namespace tallowmere::platform {

namespace {
constexpr Size iconSize{64, 64};
const Color applicationTileColor = Color::sRGB(0.35, 0.45, 0.62);

}  // namespace

FileIconPainter::Kind FileIconPainter::kindOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::string lowered = trimmed;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The suffix test ignores case and needs a name before it: "Tool.APP" is an application, while
    // ".app" alone is not.
    if (lowered.size() > 4 && lowered.ends_with(".app")) return Kind::application;
    std::error_code error;
    // The `error_code` overload doesn't throw. A missing path counts as no directory, so it
    // becomes a document unless the given path ends in "/".
    if (path.ends_with('/') || std::filesystem::is_directory(trimmed, error)) return Kind::folder;
    return Kind::document;
}

Image FileIconPainter::icon(Kind kind, const std::string& extension) {
    return Image::withHandler(iconSize, [kind, extension](Canvas& canvas, Rect rect) {
        // In a 128-wide rect s is 2, so the folder body lands 8 in from minX and 20 from minY, 112
        // × 80.
        const double s = rect.width() / iconSize.width;
        switch (kind) {
            case Kind::folder:
                canvas.setFillColor(Color::sRGB(0.35, 0.66, 0.93));
                canvas.fillRoundedRect({rect.minX() + 4 * s, rect.minY() + 10 * s, 56 * s, 40 * s},
                                       4 * s);
                // The tab spans 46 to 54 in icon units, overlapping the body's 10 to 50 by four.
                canvas.fillRoundedRect({rect.minX() + 4 * s, rect.minY() + 46 * s, 24 * s, 8 * s},
                                       3 * s);
                break;
            case Kind::application:
                canvas.setFillColor(Color::sRGB(0.55, 0.57, 0.62));
                canvas.fillRoundedRect(rect.insetBy(6 * s, 6 * s), 12 * s);
                break;
            case Kind::document: {
                const Rect page{rect.minX() + 12 * s, rect.minY() + 4 * s, 40 * s, 56 * s};
                canvas.setFillColor(Color::white());
                canvas.fillRect(page);
                canvas.setStrokeColor(Color::sRGB(0.6, 0.6, 0.6));
                canvas.setLineWidth(s);
                canvas.strokeRect(page.insetBy(0.5 * s, 0.5 * s));
                if (!extension.empty()) {
                    // Keeps at most four characters, uppercased byte by byte, so "jpeg2" shows
                    // JPEG.
                    std::string label = extension.substr(0, 4);
                    std::transform(label.begin(), label.end(), label.begin(),
                                   [](unsigned char c) { return std::toupper(c); });
                    const Font font = Font::systemFont(10 * s, FontWeight::bold);
                    const Size size = TextMeasurer::shared().measure(label, font);
                    canvas.drawText(label, {page.midX() - size.width / 2, page.minY() + 8 * s},
                                    font, Color::sRGB(0.4, 0.4, 0.4));
                }
                break;
            }
        }
        return true;
    });
}

Image FileIconPainter::applicationTile(const std::string& name) {
    // Only the first grapheme is captured, so the handler holds no more of the name.
    return Image::withHandler(iconSize, [first = Text::prefixGraphemes(name, 1)](Canvas& canvas, Rect rect) {
        canvas.setFillColor(applicationTileColor);
        // The corner radius is 22% of the width, 14.08 at 64.
        canvas.fillRoundedRect(rect, rect.width() * 0.22);
        // An empty name leaves a blank tile.
        if (first.empty()) return true;
        const Font font = Font::systemFont(rect.width() * 0.5, FontWeight::semibold);
        const Size size = TextMeasurer::shared().measure(first, font);
        canvas.drawText(first, {rect.midX() - size.width / 2, rect.midY() - size.height / 2}, font, Color::white());
        return true;
    });
}

}  // namespace tallowmere::platform
