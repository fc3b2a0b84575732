/*
 * Shows a centred text line under a three-quarter ring while the page loads, or the line alone
 * once showFailure has run. The view is flipped, so y grows downward. layout places the line from
 * the height of the whole stack. draw works out the ring's position from the line's laid-out
 * frame, so the ring only sits right after layout has run. showFailure swaps the text, sets
 * failed_ and asks for both a new layout and a redraw, because the stack's height changes.
 */
#include "webpanel/menu_bar_web_loading_view.h"

#include "platform/gfx/canvas.h"
#include "platform/gfx/path.h"
#include "platform/ui/label.h"

namespace tallowmere {

using platform::Color;
using platform::Font;
using platform::SystemColor;

namespace {

// Ring diameter and the vertical space between the ring and the line, in points.
constexpr double ringSide = 22, gap = 12;

}  // namespace

MenuBarWebLoadingView::MenuBarWebLoadingView(std::string message)
    : View(platform::Rect{}), line_(platform::Label::make(std::move(message))) {
    setFlipped(true);
    line_->setFont(Font::systemFont(13));
    line_->setTextColor(Color::system(SystemColor::secondaryLabel));
    line_->setAlignment(platform::TextAlignment::center);
    addSubview(line_);
}

std::shared_ptr<MenuBarWebLoadingView> MenuBarWebLoadingView::make(std::string message) {
    return std::shared_ptr<MenuBarWebLoadingView>(new MenuBarWebLoadingView(std::move(message)));
}

const std::string& MenuBarWebLoadingView::message() const { return line_->stringValue(); }

void MenuBarWebLoadingView::showFailure(std::string message) {
    line_->setStringValue(std::move(message));
    failed_ = true;
    setNeedsLayout();
    setNeedsDisplay();
}

// The ring and the line stand together in the middle; the line alone once
// the engine has failed.
void MenuBarWebLoadingView::layout() {
    const auto box = bounds();
    const double lineHeight = line_->intrinsicContentSize().height;
    // Centres the stack vertically. Example: a 100-high box and a 16-high line while loading stack
    // to 22 + 12 + 16 = 50, so top is 50 - 25 = 25 and the line starts at 25 + 34 = 59.
    const double top = box.midY() - (failed_ ? lineHeight : ringSide + gap + lineHeight) / 2;
    line_->setFrame({box.minX(), failed_ ? top : top + ringSide + gap, box.width(), lineHeight});
}

void MenuBarWebLoadingView::draw(platform::Canvas& canvas, platform::Rect) {
    if (failed_) return;
    // Three quarters of a ring: the sign people read as "still coming".
    const auto box = bounds();
    // Works back up from the line: the ring's top is the line's top minus the gap minus the
    // diameter, which matches the top used in layout.
    const double top = line_->frame().minY() - gap - ringSide;
    platform::Path ring;
    // The radius is inset by half the 3-point stroke, so the stroked ring stays inside its
    // 22-point square.
    ring.arc({box.midX(), top + ringSide / 2}, ringSide / 2 - 1.5, 0, 270);
    canvas.setStrokeColor(Color::system(SystemColor::secondaryLabel));
    canvas.setLineWidth(3);
    canvas.setLineCap(platform::LineCap::round);
    canvas.stroke(ring);
}

}  // namespace tallowmere
