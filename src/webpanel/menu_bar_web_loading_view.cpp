#include "webpanel/menu_bar_web_loading_view.h"

#include "platform/gfx/canvas.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text_measurer.h"

namespace tallowmere {

using platform::Color;
using platform::Font;
using platform::SystemColor;

MenuBarWebLoadingView::MenuBarWebLoadingView(std::string message)
    : View(platform::Rect{}), message_(std::move(message)) {
    setFlipped(true);
}

std::shared_ptr<MenuBarWebLoadingView> MenuBarWebLoadingView::make(std::string message) {
    return std::shared_ptr<MenuBarWebLoadingView>(new MenuBarWebLoadingView(std::move(message)));
}

void MenuBarWebLoadingView::showFailure(std::string message) {
    message_ = std::move(message);
    failed_ = true;
    setNeedsDisplay();
}

void MenuBarWebLoadingView::draw(platform::Canvas& canvas, platform::Rect) {
    const auto box = bounds();
    const Font font = Font::systemFont(13);
    const auto text = platform::TextMeasurer::shared().measure(message_, font);
    constexpr double ringSide = 22, gap = 12;
    const double top = box.midY() - (failed_ ? text.height : ringSide + gap + text.height) / 2;
    if (!failed_) {
        // Three quarters of a ring: the sign people read as "still coming".
        platform::Path ring;
        ring.arc({box.midX(), top + ringSide / 2}, ringSide / 2 - 1.5, 0, 270);
        canvas.setStrokeColor(Color::system(SystemColor::secondaryLabel));
        canvas.setLineWidth(3);
        canvas.setLineCap(platform::LineCap::round);
        canvas.stroke(ring);
    }
    const double textTop = failed_ ? top : top + ringSide + gap;
    canvas.drawText(message_, {box.midX() - text.width / 2, textTop}, font,
                    Color::system(SystemColor::secondaryLabel));
}

}  // namespace tallowmere
