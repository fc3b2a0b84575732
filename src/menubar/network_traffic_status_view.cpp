/*
 * Draws a status-bar strip that can hold a day-of-month calendar square, an optional VPN rate
 * column, a status icon, upload and download rates, four player buttons and timer text, and turns
 * clicks into callbacks. `leadingWidth` sums the widths of the visible parts before the player
 * buttons, so drawing, hit testing and accessibility all place the buttons at the same x.
 * `hitTest` claims only the calendar slot and the button area, so `mouseDown` and
 * `handleStatusClick` see only those clicks. A click on a button sets `pressedMediaControlIndex`
 * for `draw`, and a delayed main-queue task clears it.
 */
#include "menubar/network_traffic_status_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/gregorian_calendar.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/symbol_image.h"
#include "platform/gfx/text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"

namespace tallowmere {

using namespace platform;

namespace {

constexpr double rowHeight = 11;
constexpr int mediaZoneCount = 4;
// With `mediaControlsWidth` at 76 and four zones, each button zone is 19 points wide.
constexpr double mediaZoneWidth = NetworkTrafficStatusView::mediaControlsWidth / mediaZoneCount;

Color labelColor() { return Color::system(SystemColor::label); }

Font trafficFont() { return Font::monospacedDigitSystemFont(8.5, FontWeight::medium); }

// The units read "KB" and "MB": the column has no room for "/s".
std::string withoutPerSecond(std::string unit) {
    // Each `find` starts again from the front after an erase, so every "/s" is removed: "KB/s"
    // becomes "KB".
    for (auto found = unit.find("/s"); found != std::string::npos; found = unit.find("/s")) unit.erase(found, 2);
    return unit;
}

// Text set in `box` as a label would: from the top, left or right aligned.
void drawTextInBox(Canvas& canvas, const std::string& text, Rect box, const Font& font, bool alignRight) {
    const Size size = TextMeasurer::shared().measure(text, font);
    const double x = alignRight ? box.maxX() - size.width : box.minX();
    canvas.drawText(text, Point{x, box.maxY() - size.height}, font, labelColor());
}

// Maps a zone index, counted from the left, to its action; the names in `accessibilityElements`
// and the drawing order in `drawMediaControls` follow the same order. Any other index gives no
// action.
std::optional<MediaControlAction> mediaControlAction(int index) {
    switch (index) {
        case 0: return MediaControlAction::previous;
        case 1: return MediaControlAction::playPause;
        case 2: return MediaControlAction::next;
        case 3: return MediaControlAction::openPlayer;
        default: return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<NetworkTrafficStatusView> NetworkTrafficStatusView::make() {
    // The constructor is protected, so `std::make_shared` cannot reach it and `new` is used
    // instead; shared ownership is needed for `shared_from_this` and `weak_from_this`.
    return std::shared_ptr<NetworkTrafficStatusView>(new NetworkTrafficStatusView());
}

NetworkTrafficStatusView::NetworkTrafficStatusView() : View(Rect{}) {}

bool NetworkTrafficStatusView::showsVPNColumn() const {
    // Only the two values are checked here; `drawTraffic` also needs both units before it draws
    // the column's text.
    return showsTraffic && vpnUploadValue && vpnDownloadValue;
}

// With the calendar, an icon and traffic with the VPN column, this is 24 + 30 + 46 + 41 = 141, so
// the player buttons start at x = 141.
double NetworkTrafficStatusView::leadingWidth() const {
    const double calendar = showsCalendar ? calendarSlotWidth : 0;
    const double icon = statusIcon ? iconSlotWidth : 0;
    const double traffic = showsTraffic ? physicalColumnWidth + (showsVPNColumn() ? vpnColumnWidth : 0) : 0;
    return calendar + icon + traffic;
}

// The slot is always at the left edge, whether or not the calendar is shown; callers test
// `showsCalendar` themselves.
Rect NetworkTrafficStatusView::calendarRect() const { return {0, 0, calendarSlotWidth, bounds().height()}; }

Rect NetworkTrafficStatusView::mediaRect() const {
    return {leadingWidth(), 0, mediaControlsWidth, bounds().height()};
}

std::vector<View::AccessibilityElement> NetworkTrafficStatusView::accessibilityElements() const {
    if (!showsMediaControls) return {};
    // In the order of `mediaControlAction`.
    constexpr std::array<const char*, mediaZoneCount> names{"previous", "playPause", "next", "openPlayer"};
    std::vector<AccessibilityElement> buttons;
    const Rect media = mediaRect();
    for (int i = 0; i < mediaZoneCount; ++i) {
        // Each element covers the same 19-point zone that a click maps to; with the buttons at
        // 141, element 2 spans x 179 to 198.
        buttons.push_back({"AXButton", names[static_cast<std::size_t>(i)],
                           {media.minX() + mediaZoneWidth * i, media.minY(), mediaZoneWidth, media.height()}});
    }
    return buttons;
}

std::shared_ptr<View> NetworkTrafficStatusView::hitTest(Point pointInSuperview) {
    if (isHidden()) return nullptr;
    const Point point = convertFrom(pointInSuperview, superview().get());
    if (!bounds().contains(point)) return nullptr;
    // Returning this view sends the click to `mouseDown`; returning null leaves the click to the
    // views underneath.
    if ((showsCalendar && calendarRect().contains(point)) || (showsMediaControls && mediaRect().contains(point))) {
        return shared_from_this();
    }
    // Elsewhere the status item's own button takes the click.
    return nullptr;
}

void NetworkTrafficStatusView::mouseDown(const Event& event) { handleStatusClick(locationInView(event)); }

void NetworkTrafficStatusView::handleStatusClick(Point point) {
    if (showsCalendar && calendarRect().contains(point)) {
        const Rect slot = calendarRect();
        const ScreenRect onScreen = convertToScreen(slot);
        // The anchor uses the slot's screen rect, not the click point, so every click on the slot
        // gives the same anchor.
        if (onCalendar) onCalendar(ScreenPoint{onScreen.midX(), onScreen.minY()});
        return;
    }
    const Rect media = mediaRect();
    if (!showsMediaControls || !media.contains(point)) return;
    // A click at x = 160 with the buttons at 141 gives (160 − 141) / 19 = 1, playPause; the clamp
    // keeps a click on the far edge at index 3.
    const int index = std::clamp(static_cast<int>((point.x - media.minX()) / mediaZoneWidth), 0, mediaZoneCount - 1);
    pressedMediaControlIndex = index;
    setNeedsDisplay();
    // Only the highlight of this click ends here: a later click on another
    // button keeps its own.
    const std::weak_ptr<View> weakSelf = weak_from_this();
    // Only a weak reference is captured, so the pending task does not keep the view alive; if the
    // view is gone, `lock` yields null and the task does nothing.
    AppContext::current().mainQueue().asyncAfter(pressedHighlightDuration, [weakSelf, index] {
        auto self = std::static_pointer_cast<NetworkTrafficStatusView>(weakSelf.lock());
        if (!self || self->pressedMediaControlIndex != index) return;
        self->pressedMediaControlIndex.reset();
        self->setNeedsDisplay();
    });
    // The action fires right away, while the highlight is still showing.
    if (const auto action = mediaControlAction(index); action && onMediaAction) onMediaAction(*action);
}

void NetworkTrafficStatusView::draw(Canvas& canvas, Rect dirty) {
    // The base view draws first, and each part then paints over it from left to right, with the
    // timer text last.
    View::draw(canvas, dirty);
    if (showsCalendar) drawCalendar(canvas);
    if (statusIcon) drawStatusIcon(canvas);
    if (showsTraffic) drawTraffic(canvas);
    if (showsMediaControls) drawMediaControls(canvas);
    if (!timedStatus.empty()) drawTimedStatus(canvas);
}

void NetworkTrafficStatusView::drawCalendar(Canvas& canvas) const {
    const double height = bounds().height();
    const std::string day =
        std::to_string(GregorianCalendar::current().day(AppContext::current().clock().now()).day);
    // At a height of 22, the top is (22 − 19) / 2 = 1.5; in a shorter bar the square stays at 1.5
    // and is not centred.
    const Rect square{2.5, std::max(1.5, (height - 19) / 2), 19, 19};
    canvas.setStrokeColor(labelColor());
    canvas.setLineWidth(1.25);
    canvas.strokeRoundedRect(square, 2.4);
    // A one-digit day gets the larger size; two digits at 9.2 still fit inside the 19-point
    // square.
    const Font font = Font::monospacedDigitSystemFont(day.size() == 1 ? 10.2 : 9.2, FontWeight::semibold);
    const Size size = TextMeasurer::shared().measure(day, font);
    canvas.drawText(day, Point{square.midX() - size.width / 2, square.midY() - size.height / 2 + 0.2}, font,
                    labelColor());
}

void NetworkTrafficStatusView::drawStatusIcon(Canvas& canvas) const {
    // The icon sits after the calendar and the VPN column: with both, at x = 24 + 41 = 65.
    const double x = (showsCalendar ? calendarSlotWidth : 0) + (showsVPNColumn() ? vpnColumnWidth : 0);
    const Rect box{x, std::max(0.0, (bounds().height() - 24) / 2), 24, 24};
    canvas.save();
    canvas.setImageInterpolation(ImageInterpolation::high);
    // `statusIcon` only decides whether an icon is drawn; `statusIconBitmap` is drawn in its place
    // when set.
    canvas.drawImage(statusIconBitmap ? *statusIconBitmap : *statusIcon, box);
    canvas.restore();
}

void NetworkTrafficStatusView::drawTraffic(Canvas& canvas) const {
    const Font font = trafficFont();
    // At a height of 22, the upload row sits at y = 11 and the download row at y = 0; the floor of
    // 10 keeps the rows from overlapping in a short bar.
    const double upper = std::max(10.0, bounds().height() / 2);
    const double lower = 0;
    const double icon = statusIcon ? iconSlotWidth : 0;
    const bool vpnColumn = showsVPNColumn() && vpnUploadUnit && vpnDownloadUnit;
    // Without the VPN column, with the calendar and an icon, the physical column starts at 2 + 24
    // + 30 = 56.
    double x0 = (showsCalendar ? calendarSlotWidth + 2 : 2) + icon;
    if (vpnColumn) {
        // The tunnel's column has no arrows: the physical one beside it
        // says which row is which.
        const double xv = showsCalendar ? 26 : 2;
        drawTextInBox(canvas, *vpnUploadValue, {xv, upper, 16, rowHeight}, font, true);
        drawTextInBox(canvas, *vpnDownloadValue, {xv, lower, 16, rowHeight}, font, true);
        drawTextInBox(canvas, withoutPerSecond(*vpnUploadUnit), {xv + 16, upper, 18, rowHeight}, font, true);
        drawTextInBox(canvas, withoutPerSecond(*vpnDownloadUnit), {xv + 16, lower, 18, rowHeight}, font, true);
        // With the calendar and an icon, this gives 67 + 30 = 97, which is 2 points past the
        // icon's right edge at 65 + 30.
        x0 = (showsCalendar ? 67 : 43) + icon;
    }
    // The arrow (9), the value (16, right-aligned) and the unit (18) take 43 of the column's 46
    // points.
    drawTextInBox(canvas, "↑", {x0, upper, 9, rowHeight}, font, false);
    drawTextInBox(canvas, "↓", {x0, lower, 9, rowHeight}, font, false);
    drawTextInBox(canvas, uploadValue, {x0 + 9, upper, 16, rowHeight}, font, true);
    drawTextInBox(canvas, downloadValue, {x0 + 9, lower, 16, rowHeight}, font, true);
    drawTextInBox(canvas, withoutPerSecond(uploadUnit), {x0 + 25, upper, 18, rowHeight}, font, true);
    drawTextInBox(canvas, withoutPerSecond(downloadUnit), {x0 + 25, lower, 18, rowHeight}, font, true);
}

void NetworkTrafficStatusView::drawMediaControls(Canvas& canvas) const {
    const double height = bounds().height();
    const double xm = leadingWidth();
    const SymbolConfiguration configuration{12.5, FontWeight::semibold};
    // Only three symbols are listed; the fourth zone is drawn by `drawPlayerButton`.
    const std::array<const char*, 3> symbols{"backward.end.fill", mediaIsPlaying ? "pause.fill" : "play.fill",
                                             "forward.end.fill"};
    for (int i = 0; i < 3; ++i) {
        const double slotX = xm + mediaZoneWidth * i;
        const bool pressed = pressedMediaControlIndex == i;
        // The middle button always has a faint disc behind it; the others get one only while
        // pressed.
        if (i == 1 || pressed) {
            // A press shrinks the disc: 18 becomes 14.76 for the middle button, and 16 becomes
            // 13.12 for the others.
            const double diameter = (i == 1 ? 18 : 16) * (pressed ? 0.82 : 1.0);
            canvas.setFillColor(Color::calibratedWhite(1, pressed ? 0.3 : 0.16));
            canvas.fillEllipse({slotX + (mediaZoneWidth - diameter) / 2, (height - diameter) / 2, diameter, diameter});
        }
        // A symbol the system lacks leaves its button blank; it still works.
        const auto symbol = symbolImage(symbols[static_cast<std::size_t>(i)], {}, configuration);
        if (!symbol) continue;
        const Image white = symbol->tinted(Color::white());
        // Pressed symbols shrink to 72%, the middle one drawn at rest is 82%, and the outer ones
        // are 90%.
        const double factor = pressed ? 0.72 : (i == 1 ? 0.82 : 0.9);
        const double w = symbol->size().width * factor;
        const double h = symbol->size().height * factor;
        canvas.drawImage(white, {slotX + (mediaZoneWidth - w) / 2, (height - h) / 2, w, h});
    }
    // The fourth zone starts three zones in, at xm + 57.
    drawPlayerButton(canvas, xm + mediaZoneWidth * 3);
}

void NetworkTrafficStatusView::drawPlayerButton(Canvas& canvas, double slotX) const {
    const double height = bounds().height();
    const bool pressed = pressedMediaControlIndex == 3;
    // `save` and `restore` keep the circular clip and the line settings below from reaching later
    // drawing.
    canvas.save();
    if (mediaPlayerIcon) {
        // A press shrinks the icon from 18 to 14 points, keeping it centred in its zone.
        const double size = pressed ? 14 : 18;
        const Rect box{slotX + (mediaZoneWidth - size) / 2, (height - size) / 2, size, size};
        canvas.clip(Path::ellipse(box));
        canvas.drawImage(*mediaPlayerIcon, box);
    } else {
        // A music note of our own, for when no player is known yet.
        const double k = pressed ? 0.82 : 1.0;
        const double x0 = slotX + (mediaZoneWidth - 15 * k) / 2;
        const double y0 = (height - 16 * k) / 2;
        canvas.setColor(Color::calibratedWhite(1, 0.94));
        canvas.fillEllipse({x0, y0 + 1, 5.3 * k, 4.0 * k});
        canvas.fillEllipse({x0 + 8.7 * k, y0 + 3, 5.3 * k, 4.0 * k});
        Path stem;
        stem.moveTo({x0 + 4.7 * k, y0 + 3 * k});
        stem.lineTo({x0 + 4.7 * k, y0 + 13.2 * k});
        stem.lineTo({x0 + 13.4 * k, y0 + 15 * k});
        stem.lineTo({x0 + 13.4 * k, y0 + 5 * k});
        canvas.setLineWidth(1.8 * k);
        canvas.setLineCap(LineCap::round);
        canvas.setLineJoin(LineJoin::round);
        canvas.stroke(stem);
    }
    canvas.restore();
}

void NetworkTrafficStatusView::drawTimedStatus(Canvas& canvas) const {
    // With the buttons at 141 and shown, the text starts at 217; the box runs to 6 points short of
    // the right edge and never has a negative width.
    const double lead = leadingWidth() + (showsMediaControls ? mediaControlsWidth : 0);
    const Rect box{lead, std::max(0.0, (bounds().height() - 14) / 2),
                   std::max(0.0, bounds().width() - lead - 6), 14};
    drawTextInBox(canvas, timedStatus, box, Font::monospacedDigitSystemFont(11, FontWeight::medium), false);
}

}  // namespace tallowmere
