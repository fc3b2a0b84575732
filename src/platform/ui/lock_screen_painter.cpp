/*
 * Paints the lock screen for one screen. Every screen gets the same top-to-bottom gradient; only
 * the primary screen also gets the clock, the date, the account's round picture with its initial
 * and name, and the password field with its placeholder and hint. Vertical positions come from
 * fractions of the screen height and from the sign-in field frame given by ScreenLockService, so
 * the field is drawn where that service places it. The whole drawing happens between save and
 * restore, clipped to the screen, so the canvas state is unchanged afterwards.
 */
#include "platform/ui/lock_screen_painter.h"

#include <string>

#include "platform/base/date_formatter.h"
#include "platform/base/gregorian_calendar.h"
#include "platform/base/text.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gradient.h"
#include "platform/gfx/text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "platform/system/locale.h"
#include "platform/system/user_account.h"

namespace tallowmere::platform {

namespace {

const Color topColor = Color::sRGB(0.10, 0.14, 0.24);
const Color bottomColor = Color::sRGB(0.03, 0.04, 0.07);

// Half the measured width is subtracted so the text is centred on midX; bottomY is passed through
// as the text's y origin.
void drawCentred(Canvas& canvas, const std::string& text, double midX, double bottomY, const Font& font,
                 const Color& color) {
    const auto size = TextMeasurer::shared().measure(text, font);
    canvas.drawText(text, {midX - size.width / 2, bottomY}, font, color);
}

// "21:07" and the day in the person's first language ("Thursday, September 3",
// "9月3日星期四") for the clock's time in the system's time zone.
std::pair<std::string, std::string> clockTexts() {
    // The time is always 24-hour "HH:mm" in the system zone, whatever the language.
    const Date now = AppContext::current().clock().now();
    const std::string zone = GregorianCalendar::current().timeZoneIdentifier();
    const auto languages = Locale::preferredLanguages();
    // With no preferred languages, the date is formatted in en-US.
    const std::string language = languages.empty() ? std::string("en-US") : languages.front();
    auto time = DateFormatter::make("HH:mm", zone);
    auto date = DateFormatter::makeForSkeleton("EEEEMMMMd", zone, language);
    // If no formatter can be made for the language, en-US is tried; if a formatter still cannot be
    // made, its text is left empty.
    if (!date) date = DateFormatter::makeForSkeleton("EEEEMMMMd", zone, "en-US");
    return {time ? time->string(now) : std::string(), date ? date->string(now) : std::string()};
}

}  // namespace

void LockScreenPainter::draw(Canvas& canvas, ScreenRect screenFrame, bool isPrimary) {
    // y grows upward here, so maxY is the top edge of the screen.
    const Rect screen = rect_cast<LocalSpace>(screenFrame);
    canvas.save();
    canvas.clipToRect(screen);
    // The top colour starts at maxY and fades to the bottom colour at minY.
    canvas.drawLinearGradient(Gradient(topColor, bottomColor), {screen.midX(), screen.maxY()},
                              {screen.midX(), screen.minY()});
    // Restored before returning, so the clip does not stay on the canvas for whatever is drawn
    // next.
    if (!isPrimary) {
        canvas.restore();
        return;
    }
    const Color white = Color::white();
    const auto [time, date] = clockTexts();
    // On a screen 1000 high starting at y 0, the time sits at y 740 and the date at y 700, just
    // below it.
    drawCentred(canvas, time, screen.midX(), screen.minY() + screen.height() * 0.74,
                Font::systemFont(72, FontWeight::light), white);
    drawCentred(canvas, date, screen.midX(), screen.minY() + screen.height() * 0.70,
                Font::systemFont(18, FontWeight::medium), white.withAlphaComponent(0.85));

    const Rect field = rect_cast<LocalSpace>(ScreenLockService::signInFieldFrame(screenFrame));
    // The person: a round picture with the first letter of the account.
    const std::string name = UserAccount::fullName();
    constexpr double avatar = 80;
    // The picture spans from 44 to 124 above the field's top edge; the name, at 14 above the
    // field, falls between the field and the picture.
    const Rect picture{field.midX() - avatar / 2, field.maxY() + 44, avatar, avatar};
    canvas.setFillColor(Color::sRGB(0.55, 0.58, 0.64));
    canvas.fillEllipse(picture);
    const Font initialFont = Font::systemFont(38, FontWeight::semibold);
    // Takes the first user-perceived character, so an emoji or a combined letter is never cut in
    // half.
    const std::string initial = Text::prefixGraphemes(name, 1);
    const auto initialSize = TextMeasurer::shared().measure(initial, initialFont);
    canvas.drawText(initial, {picture.midX() - initialSize.width / 2, picture.midY() - initialSize.height / 2},
                    initialFont, white);
    drawCentred(canvas, name, field.midX(), field.maxY() + 14, Font::systemFont(15, FontWeight::semibold), white);

    canvas.setFillColor(white.withAlphaComponent(0.22));
    // A radius of half the height rounds the field's ends into a pill shape.
    canvas.fillRoundedRect(field, field.height() / 2);
    const Font fieldFont = Font::systemFont(13);
    const auto placeholder = TextMeasurer::shared().measure("Enter Password", fieldFont);
    canvas.drawText("Enter Password", {field.minX() + 14, field.midY() - placeholder.height / 2}, fieldFont,
                    white.withAlphaComponent(0.6));
    // The hint sits 28 below the field's bottom edge.
    drawCentred(canvas, "Click the field or press Return to sign in", field.midX(), field.minY() - 28,
                Font::systemFont(12), white.withAlphaComponent(0.55));
    canvas.restore();
}

}  // namespace tallowmere::platform
