/*
 * Builds events in the shapes the desktop posts, and reads what a key press types. The mouse
 * builder derives button number and pressure from the type, the key builder fills both character
 * fields from one string, and the scroll builder derives coarse deltas from precise ones.
 */
#include "platform/desktop/event.h"

#include "platform/base/text.h"

namespace tallowmere::platform {

Event Event::mouse(EventType type, ScreenPoint location, int clickCount, ModifierFlags flags) {
    Event e;
    e.type = type;
    e.location = location;
    e.modifierFlags = flags;
    // A move is no click, so it carries a count of 0 whatever is passed.
    e.clickCount = (type == EventType::mouseMoved) ? 0 : clickCount;
    switch (type) {
        case EventType::rightMouseDown:
        case EventType::rightMouseUp:
        case EventType::rightMouseDragged:
            e.buttonNumber = 1;
            break;
        case EventType::otherMouseDown:
        case EventType::otherMouseUp:
        case EventType::otherMouseDragged:
            e.buttonNumber = 2;
            break;
        default:
            e.buttonNumber = 0;
    }
    // Pressure is 1 only while a button is down or dragging; ups and moves get 0.
    e.pressure = (isMouseDown(type) || isMouseDragged(type)) ? 1.0 : 0.0;
    return e;
}

Event Event::key(EventType type, std::uint16_t keyCode, std::string characters,
                 ModifierFlags flags) {
    Event e;
    e.type = type;
    e.keyCode = keyCode;
    // Copied before `characters` takes the moved string; in the other order this would copy a
    // moved-from string.
    e.charactersIgnoringModifiers = characters;
    e.characters = std::move(characters);
    e.modifierFlags = flags;
    return e;
}

Event Event::scroll(ScreenPoint location, double dx, double dy, EventPhase phase,
                    EventPhase momentumPhase, bool precise, bool inverted) {
    Event e;
    e.type = EventType::scrollWheel;
    e.location = location;
    e.scrollingDeltaX = dx;
    e.scrollingDeltaY = dy;
    // Coarse deltas are lines; a trackpad reports about ten points a line.
    e.deltaX = precise ? dx / 10.0 : dx;
    // For example, a precise dy of 25 gives a deltaY of 2.5.
    e.deltaY = precise ? dy / 10.0 : dy;
    e.hasPreciseScrollingDeltas = precise;
    e.phase = phase;
    e.momentumPhase = momentumPhase;
    e.isDirectionInvertedFromDevice = inverted;
    return e;
}

std::string Event::typedText() const {
    if (type != EventType::keyDown) return {};
    const auto flags = modifierFlags.deviceIndependent();
    if (flags.contains(ModifierFlags::command) || flags.contains(ModifierFlags::control)) return {};
    // Only the first byte is checked: control characters below 0x20 and DEL type nothing.
    if (characters.empty() || static_cast<unsigned char>(characters.front()) < 0x20 || characters.front() == 0x7f) {
        return {};
    }
    // Whitespace-only text, such as a lone space, types nothing.
    return Text::trimmingWhitespaceAndNewlines(characters).empty() ? std::string{} : characters;
}

}  // namespace tallowmere::platform
