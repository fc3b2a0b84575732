/*
 * A text-and-stepper date control backed by an ICU Gregorian calendar, which is rebuilt from the
 * stored value for each read or change. parts() lays out each shown element's character offsets.
 * displayedText, the selection highlight and mouse hit-testing all rely on those offsets matching
 * the text. Digits collect in typed_ for the selected part until typeDigit finds them complete, or
 * until a selection change, step, other key or loss of focus commits them. Each committed edit or
 * step converts the calendar's time back to a Date, clamps it through setDateValue, then runs
 * onAction.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "platform/desktop/event.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/control_drawing.h"

namespace tallowmere::platform {

namespace {

constexpr double stepperWidth = 16;
constexpr double textPadding = 6;

// The GregorianCalendar constructor adopts the TimeZone pointer. An empty identifier uses the
// system zone. Date seconds become ICU milliseconds, and any ICU failure yields null.
std::unique_ptr<icu::Calendar> calendarFor(const std::string& zone, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* timeZone = zone.empty() ? icu::TimeZone::createDefault()
                                           : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone, status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setTime(date.timeIntervalSince1970() * 1000.0, status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

// The digits a part shows, and the largest number it takes.
std::size_t digitsOf(DateElement element) { return element == DateElement::year ? 4 : 2; }
// These bounds match the digit counts: a 4-digit year tops out at 9999, and a 2-digit part at 12,
// 31, 23 or 59.
int largestOf(DateElement element) {
    switch (element) {
    case DateElement::year: return 9999;
    case DateElement::month: return 12;
    case DateElement::day: return 31;
    case DateElement::hour: return 23;
    case DateElement::minute:
    case DateElement::second: return 59;
    }
    return 0;
}

UCalendarDateFields fieldOf(DateElement element) {
    switch (element) {
    case DateElement::year: return UCAL_YEAR;
    case DateElement::month: return UCAL_MONTH;
    case DateElement::day: return UCAL_DATE;
    case DateElement::hour: return UCAL_HOUR_OF_DAY;
    case DateElement::minute: return UCAL_MINUTE;
    case DateElement::second: return UCAL_SECOND;
    }
    return UCAL_DATE;
}

}  // namespace

// Construction goes through make so the picker is owned by a shared_ptr, which the weak_from_this
// locks below depend on.
std::shared_ptr<DatePicker> DatePicker::make(Date value) { return std::shared_ptr<DatePicker>(new DatePicker(value)); }

DatePicker::DatePicker(Date value) : Control({}), value_(value) {}

// The minimum is applied first, so when the minimum is above the maximum the maximum wins. An
// unchanged value does no layout work.
void DatePicker::setDateValue(Date value) {
    if (minDate_ && value < *minDate_) value = *minDate_;
    if (maxDate_ && value > *maxDate_) value = *maxDate_;
    if (value == value_) return;
    value_ = value;
    invalidateIntrinsicContentSize();
}

void DatePicker::setMinDate(std::optional<Date> date) {
    // The current value is re-clamped against the new bound.
    minDate_ = date;
    setDateValue(value_);
}

void DatePicker::setMaxDate(std::optional<Date> date) {
    maxDate_ = date;
    setDateValue(value_);
}

void DatePicker::setElements(DatePickerElements elements) {
    elements_ = elements;
    // A selected part that is no longer shown moves to the last shown part, or to day when nothing
    // is shown.
    if (!shows(selected_)) selected_ = parts().empty() ? DateElement::day : parts().back().element;
    invalidateIntrinsicContentSize();
}

void DatePicker::setTimeZone(std::string identifier) {
    timeZone_ = std::move(identifier);
    setNeedsDisplay();
}

void DatePicker::setSelectedElement(DateElement element) {
    if (!shows(element)) return;
    // typed_ belongs to the old part, so it must be committed before the selection changes.
    if (element != selected_) commitTyped();
    selected_ = element;
    setNeedsDisplay();
}

bool DatePicker::shows(DateElement element) const {
    // Each DatePickerElements value is a union of these bits. yearMonth 0x00c0 sets year 0x80 and
    // month 0x40. hourMinute 0x000c sets hour 0x8 and minute 0x4, and hourMinuteSecond adds second
    // 0x2.
    const auto bits = static_cast<unsigned>(elements_);
    switch (element) {
    case DateElement::year: return bits & 0x0080;  // the era-year bit of year-month
    case DateElement::month: return bits & 0x0040;
    case DateElement::day: return bits & 0x0020;
    case DateElement::hour: return bits & 0x0008;
    case DateElement::minute: return bits & 0x0004;
    case DateElement::second: return bits & 0x0002;
    }
    return false;
}

// Offsets must match displayedText's layout. For "2025/05/01 09:30", year is at 0, month at 5, day
// at 8, hour at 11 and minute at 14, each followed by one separator character.
std::vector<DatePicker::Part> DatePicker::parts() const {
    std::vector<Part> result;
    std::size_t offset = 0;
    const auto add = [&](DateElement element, std::size_t length, std::size_t separatorAfter) {
        result.push_back({element, offset, length});
        offset += length + separatorAfter;
    };
    if (shows(DateElement::year)) add(DateElement::year, 4, 1);
    if (shows(DateElement::month)) add(DateElement::month, 2, 1);
    if (shows(DateElement::day)) add(DateElement::day, 2, 1);
    if (shows(DateElement::hour)) add(DateElement::hour, 2, 1);
    if (shows(DateElement::minute)) add(DateElement::minute, 2, 1);
    if (shows(DateElement::second)) add(DateElement::second, 2, 1);
    return result;
}

std::string DatePicker::displayedText() const {
    auto calendar = calendarFor(timeZone_, value_);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    const auto get = [&](UCalendarDateFields field) { return calendar->get(field, status); };
    char buffer[64];
    std::string text;
    const bool hasDate = shows(DateElement::year) || shows(DateElement::month) || shows(DateElement::day);
    // ICU months count from 0, hence the +1 on the month below.
    if (shows(DateElement::year)) text += (std::snprintf(buffer, sizeof buffer, "%04d", get(UCAL_YEAR)), buffer);
    if (shows(DateElement::month)) {
        if (!text.empty()) text += "/";
        text += (std::snprintf(buffer, sizeof buffer, "%02d", get(UCAL_MONTH) + 1), buffer);
    }
    if (shows(DateElement::day)) {
        if (!text.empty()) text += "/";
        text += (std::snprintf(buffer, sizeof buffer, "%02d", get(UCAL_DATE)), buffer);
    }
    if (shows(DateElement::hour)) {
        // Hour and minute always print together, with a space only when a date part precedes them.
        if (hasDate) text += " ";
        text += (std::snprintf(buffer, sizeof buffer, "%02d:%02d", get(UCAL_HOUR_OF_DAY), get(UCAL_MINUTE)), buffer);
        if (shows(DateElement::second)) text += (std::snprintf(buffer, sizeof buffer, ":%02d", get(UCAL_SECOND)), buffer);
    }
    if (U_FAILURE(status)) return {};
    // Digits typed so far stand in the place of their part.
    if (!typed_.empty()) {
        for (const auto& part : parts()) {
            if (part.element != selected_) continue;
            // Pending digits are left-padded with zeros to the part's width, so typing "2" into
            // the day shows "02".
            text.replace(part.start, part.length, std::string(part.length - std::min(part.length, typed_.size()), '0') + typed_);
        }
    }
    return text;
}

void DatePicker::typeDigit(char digit) {
    const std::size_t digits = digitsOf(selected_);
    const int largest = largestOf(selected_);
    std::string next = typed_ + digit;
    // A digit that would overflow the width or the largest value starts a new number. For a day,
    // "3" then "5" makes 35, which is over 31, so typing restarts at "5".
    if (next.size() > digits || std::stoi(next) > largest) next = std::string(1, digit);
    typed_ = next;
    // Complete when no further digit could make a number the part takes.
    if (typed_.size() == digits || std::stoi(typed_) * 10 > largest) {
        commitTyped();
        return;
    }
    setNeedsDisplay();
}

void DatePicker::commitTyped() {
    if (typed_.empty()) return;
    const int number = std::stoi(typed_);
    // Pending digits are cleared first, so a rejected or failed commit still discards them.
    typed_.clear();
    setNeedsDisplay();
    auto calendar = calendarFor(timeZone_, value_);
    const bool countsFromOne = selected_ == DateElement::year || selected_ == DateElement::month || selected_ == DateElement::day;
    // A 0 typed for a year, month or day is dropped without any change.
    if (!calendar || (countsFromOne && number == 0)) return;
    UErrorCode status = U_ZERO_ERROR;
    const UCalendarDateFields field = fieldOf(selected_);
    // A day past the month's last is the last; a month keeps the day
    // within the new month.
    if (field == UCAL_DATE) {
        calendar->set(UCAL_DATE, std::min(number, calendar->getActualMaximum(UCAL_DATE, status)));
    } else if (field == UCAL_MONTH || field == UCAL_YEAR) {
        const int day = calendar->get(UCAL_DATE, status);
        calendar->set(UCAL_DATE, 1);
        calendar->set(field, field == UCAL_MONTH ? number - 1 : number);
        calendar->set(UCAL_DATE, std::min(day, calendar->getActualMaximum(UCAL_DATE, status)));
    } else {
        calendar->set(field, number);
    }
    const UDate milliseconds = calendar->getTime(status);
    if (U_FAILURE(status)) return;
    // The strong reference keeps the picker alive while onAction runs, even if the action drops
    // its last owner.
    auto self = weak_from_this().lock();
    setDateValue(Date::fromTimeIntervalSince1970(milliseconds / 1000.0));
    sendAction();
}

void DatePicker::step(int delta) {
    if (!isEnabled() || delta == 0) return;
    // Pending digits are applied first, so the step adds to the typed value.
    commitTyped();
    auto calendar = calendarFor(timeZone_, value_);
    if (!calendar) return;
    UErrorCode status = U_ZERO_ERROR;
    // ICU add carries into larger fields, so stepping minutes past 59 advances the hour.
    calendar->add(fieldOf(selected_), delta, status);
    const UDate milliseconds = calendar->getTime(status);
    if (U_FAILURE(status)) return;
    auto self = weak_from_this().lock();
    setDateValue(Date::fromTimeIntervalSince1970(milliseconds / 1000.0));
    setNeedsDisplay();
    sendAction();
}

bool DatePicker::moveSelection(int direction) {
    const auto shown = parts();
    auto it = std::find_if(shown.begin(), shown.end(), [&](const Part& p) { return p.element == selected_; });
    if (it == shown.end()) return false;
    // direction is −1 or 1. Moving past either end selects nothing and returns false, which lets
    // Tab leave the control.
    const auto index = static_cast<int>(it - shown.begin()) + direction;
    if (index < 0 || index >= static_cast<int>(shown.size())) return false;
    setSelectedElement(shown[static_cast<std::size_t>(index)].element);
    return true;
}

bool DatePicker::resignFirstResponder() {
    // Digits left pending when focus moves away are applied rather than lost.
    commitTyped();
    return true;
}

Rect DatePicker::stepperRect() const {
    const Rect b = bounds();
    return {b.maxX() - stepperWidth, b.minY(), stepperWidth, b.height()};
}

Size DatePicker::intrinsicContentSize() const {
    const Size text = ControlDrawing::measure(displayedText().empty() ? std::string("0000/00/00") : displayedText(), font());
    // Width is the text plus padding on both sides, the stepper and a 4-point gap: 70-wide text
    // gives 70 + 12 + 16 + 4 = 102. Height is at least 22.
    return {text.width + 2 * textPadding + stepperWidth + 4, std::max(22.0, text.height + 6)};
}

void DatePicker::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    const Rect b = bounds();
    // The text field stops 4 points before the stepper, matching the gap in intrinsicContentSize.
    const Rect field{b.minX(), b.minY(), std::max(0.0, b.width() - stepperWidth - 4), b.height()};
    canvas.save();
    canvas.setFillColor(Color::system(SystemColor::textBackground));
    canvas.fillRect(field);
    canvas.setStrokeColor(Color::system(SystemColor::separator));
    canvas.setLineWidth(1);
    canvas.strokeRect(field.insetBy(0.5, 0.5));
    const std::string text = displayedText();
    const Rect textBox = field.insetBy(textPadding, 0);
    // The selected part is highlighted only while the picker has focus, using prefix widths to
    // find its horizontal span.
    if (isFirstResponder()) {
        for (const auto& part : parts()) {
            if (part.element != selected_) continue;
            const double x0 = textBox.minX() + ControlDrawing::measure(text.substr(0, part.start), font()).width;
            const double x1 = textBox.minX() + ControlDrawing::measure(text.substr(0, part.start + part.length), font()).width;
            canvas.setFillColor(Color::system(SystemColor::selectedContentBackground).withAlphaComponent(0.35));
            canvas.fillRect({x0, textBox.minY() + 3, x1 - x0, textBox.height() - 6});
        }
    }
    TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = enabledColor(Color::system(SystemColor::text));
    ControlDrawing::drawText(canvas, AttributedString(text, attributes), textBox, TextAlignment::left, isFlipped());
    drawStepper(canvas);
    canvas.restore();
}

// A bezel split in two halves, an arrow up in the upper one and down in
// the lower one: a click on each half steps that way.
void DatePicker::drawStepper(Canvas& canvas) const {
    const Rect stepper = stepperRect().insetBy(0.5, 2);
    ControlDrawing::drawBezel(canvas, stepper, 4, false, isEnabled());
    canvas.setStrokeColor(Color::system(SystemColor::separator));
    canvas.setLineWidth(1);
    Path divider;
    divider.moveTo({stepper.minX() + 3, stepper.midY()});
    divider.lineTo({stepper.maxX() - 3, stepper.midY()});
    canvas.stroke(divider);
    canvas.setFillColor(enabledColor(Color::system(SystemColor::secondaryLabel)));
    // Flipped views grow y downward, so "up" is a negative y direction there.
    const double up = isFlipped() ? -1 : 1;
    const double half = 3, rise = 2.5;
    for (const double direction : {up, -up}) {
        // Each arrow's base sits a quarter of the height from the middle, less half its rise. Its
        // tip points away from the divider.
        const double base = stepper.midY() + direction * (stepper.height() / 4 - rise / 2);
        Path arrow;
        arrow.moveTo({stepper.midX() - half, base});
        arrow.lineTo({stepper.midX() + half, base});
        arrow.lineTo({stepper.midX(), base + direction * rise});
        arrow.close();
        canvas.fill(arrow);
    }
}

void DatePicker::mouseDown(const Event& event) {
    if (!isEnabled()) return;
    const Point point = locationInView(event);
    const Rect stepper = stepperRect();
    if (stepper.contains(point)) {
        // In flipped coordinates the upper half has the smaller y, so the test reverses.
        const bool upperHalf = isFlipped() ? point.y < stepper.midY() : point.y >= stepper.midY();
        step(upperHalf ? 1 : -1);
        return;
    }
    // A click on a part of the text selects that part.
    const std::string text = displayedText();
    const double x = point.x - textPadding;
    for (const auto& part : parts()) {
        // The measured prefix includes the separator after the part, so a click on a slash or
        // colon selects the part before it.
        const double end = ControlDrawing::measure(text.substr(0, part.start + part.length + 1), font()).width;
        if (x < end) {
            setSelectedElement(part.element);
            return;
        }
    }
    // A click past every part's end selects the last part.
    if (!parts().empty()) setSelectedElement(parts().back().element);
}

void DatePicker::keyDown(const Event& event) {
    if (!isEnabled()) {
        Control::keyDown(event);
        return;
    }
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    // Shift is allowed, so shifted digits still type. Command and Control combinations pass
    // through to Control.
    const bool plain = !flags.contains(ModifierFlags::command) && !flags.contains(ModifierFlags::control);
    if (plain && event.characters.size() == 1 && event.characters[0] >= '0' && event.characters[0] <= '9') {
        typeDigit(event.characters[0]);
        return;
    }
    switch (event.keyCode) {
    case KeyCode::upArrow: step(1); return;
    case KeyCode::downArrow: step(-1); return;
    case KeyCode::leftArrow: moveSelection(-1); return;
    case KeyCode::rightArrow: moveSelection(1); return;
    case KeyCode::tab:
        // Between the parts, then on to the next control.
        if (plain && moveSelection(flags.contains(ModifierFlags::shift) ? -1 : 1)) return;
        commitTyped();
        Control::keyDown(event);
        return;
    default:
        // Any other key applies pending digits before being passed on.
        commitTyped();
        Control::keyDown(event);
        return;
    }
}

}  // namespace tallowmere::platform
