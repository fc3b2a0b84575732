/*
 * The button a status item shows in the menu bar. It keeps a weak link back to its item, records
 * each content change in the item's trace and, for a variable-length item, asks the item to lay
 * out again so the bar takes the new content width. Presses and releases of both mouse buttons go
 * through one handler. That handler opens the item's menu on a press when the item has one, and
 * otherwise sends the action for the event types in the send-action mask. Drawing centres the
 * image and title together in the bounds, behind a rounded highlight while pressed.
 */
#include "platform/ui/status_bar_button.h"

#include "platform/gfx/canvas.h"
#include "platform/gfx/text_measurer.h"
#include "platform/ui/menu.h"
#include "platform/ui/status_item.h"
#include "platform/ui/ui_trace.h"

namespace tallowmere::platform {

StatusBarButton::StatusBarButton(Private, std::weak_ptr<StatusItem> item) : Button(Rect{}), item_(std::move(item)) {
    setBordered(false);
    setImagePosition(ImagePosition::imageLeading);
}

std::shared_ptr<StatusBarButton> StatusBarButton::make(std::weak_ptr<StatusItem> item) {
    return std::make_shared<StatusBarButton>(Private{}, std::move(item));
}

void StatusBarButton::contentChanged(const std::string& what) {
    setNeedsDisplay();
    if (auto item = statusItem()) {
        item->trace(what);
        // Setting the same variableLength again still counts, because StatusItem::setLength lays
        // out the status bar even when the length is unchanged, and the bar then reads
        // contentWidth anew.
        if (item->length() == StatusItem::variableLength) item->setLength(StatusItem::variableLength);
    }
}

void StatusBarButton::setImage(std::optional<Image> image) {
    // Read before the image is moved into Button::setImage.
    const bool present = image.has_value();
    Button::setImage(std::move(image));
    contentChanged(present ? "image set" : "image removed");
}

void StatusBarButton::setTitle(std::string text) {
    Button::setTitle(std::move(text));
    contentChanged("title " + quotedForTrace(title()));
}

void StatusBarButton::setAttributedTitle(std::optional<AttributedString> text) {
    Button::setAttributedTitle(std::move(text));
    contentChanged("title " + quotedForTrace(title()));
}

// For example, a 16-wide image and a title measuring 30 give 16 + 4 + 30 + 2 * 6 = 62, and the
// image alone gives 16 + 12 = 28.
double StatusBarButton::contentWidth() const {
    double width = 0;
    if (image()) width += image()->size().width;
    if (!title().empty()) {
        const auto titleWidth = attributedTitle() ? TextMeasurer::shared().measure(*attributedTitle()).width
                                                  : TextMeasurer::shared().measure(title(), Font::menuFont()).width;
        width += (image() ? imageTitleSpacing : 0) + titleWidth;
    }
    return width + 2 * horizontalPadding;
}

// With a menu, the menu pops up at the bounds' minimum corner and no action is sent.
void StatusBarButton::performClick() {
    if (!isEnabled()) return;
    if (auto item = statusItem(); item && item->menu()) {
        item->menu()->popUp(nullptr, Point{bounds().minX(), bounds().minY()}, *this);
        return;
    }
    // Holds a strong reference so the button outlives sendAction even if the action drops the item
    // and with it the button.
    auto keepAlive = shared_from_this();
    sendAction();
}

void StatusBarButton::handle(const Event& event) {
    if (!isEnabled()) return;
    auto item = statusItem();
    if (isMouseDown(event.type)) {
        // An item with a menu opens it on the press itself, without waiting for the release.
        if (item && item->menu()) {
            performClick();
            return;
        }
        // The highlight marks this press as the button's own, so only its matching release passes
        // the check below.
        setHighlighted(true);
    }
    if (isMouseUp(event.type)) {
        // Only the release of the button's own press clicks it: a view on
        // top passes the release of its press on to the button too.
        if (!isHighlighted()) return;
        setHighlighted(false);
        // A release away from the button sends nothing, as with any button.
        if (!convertToScreen(bounds()).contains(event.location)) return;
    }
    // Presses reach here too, so a mask that includes a mouse-down type sends on the press. With
    // the default mask, a left press only highlights and the release inside the bounds sends.
    if ((sendActionMask_ & eventMask(event.type)) == 0 || (item && item->menu())) return;
    auto keepAlive = shared_from_this();
    sendAction();
}

// All four entry points share handle, so right clicks highlight and are filtered by the same mask.
void StatusBarButton::mouseDown(const Event& event) { handle(event); }
void StatusBarButton::mouseUp(const Event& event) { handle(event); }
void StatusBarButton::rightMouseDown(const Event& event) { handle(event); }
void StatusBarButton::rightMouseUp(const Event& event) { handle(event); }

// Image and title are laid out as one centred block: with bounds 0 to 62 wide, a 16-wide image and
// a 30-wide title, the block is 50 wide and starts at x 6, and the title starts at 26.
void StatusBarButton::draw(Canvas& canvas, Rect /*dirty*/) {
    const auto box = bounds();
    if (isHighlighted()) {
        canvas.setFillColor(Color::system(SystemColor::label).withAlphaComponent(0.15));
        canvas.fillRoundedRect(box.insetBy(1, 2), 4);
    }
    // The dimming applies to both image and title when the button is disabled.
    const double opacity = isEnabled() || !imageDimsWhenDisabled ? 1.0 : disabledAlphaFactor;
    const Color tint = contentTintColor().value_or(Color::system(SystemColor::label));
    const auto& measurer = TextMeasurer::shared();
    const Font titleFont = Font::menuFont();
    const bool showsTitle = !title().empty() && imagePosition() != ImagePosition::imageOnly;
    const Size titleSize = !showsTitle          ? Size{}
                           : attributedTitle() ? measurer.measure(*attributedTitle())
                                               : measurer.measure(title(), titleFont);
    const Size imageSize = image() ? image()->size() : Size{};
    const double width = imageSize.width + titleSize.width + (image() && showsTitle ? imageTitleSpacing : 0);
    double x = box.midX() - width / 2;
    if (image()) {
        const Rect destination{x, box.midY() - imageSize.height / 2, imageSize.width, imageSize.height};
        // Template images take the tint, so they follow contentTintColor or fall back to the label
        // colour.
        const Image drawn = image()->isTemplate() ? image()->tinted(tint) : *image();
        drawn.draw(canvas, destination, std::nullopt, opacity);
        x += imageSize.width + imageTitleSpacing;
    }
    if (showsTitle) {
        // save and restore keep the alpha change to the title.
        canvas.save();
        canvas.setAlpha(opacity);
        const Point origin{x, box.midY() - titleSize.height / 2};
        if (attributedTitle()) {
            canvas.drawText(*attributedTitle(), origin);
        } else {
            canvas.drawText(title(), origin, titleFont, tint);
        }
        canvas.restore();
    }
}

}  // namespace tallowmere::platform
