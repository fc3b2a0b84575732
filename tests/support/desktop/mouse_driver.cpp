/*
 * Posts mouse events through the desktop as a person's hand would make them. The driver remembers
 * which buttons are held and the last press's click count, so later moves become drags and
 * releases carry the same count as their press. Gestures such as click, double click, drag and
 * long press are built from move, press and release, with virtual time passed between events.
 */
#include "support/desktop/mouse_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/simulated_element.h"
#include "support/desktop/desktop_driver.h"

namespace tallowmere::testing {

using platform::EventType;
using platform::ScreenPoint;

namespace {
// Any button other than left and right maps to the other-button events.
EventType downType(MouseButton b) {
    return b == MouseButton::left    ? EventType::leftMouseDown
           : b == MouseButton::right ? EventType::rightMouseDown
                                     : EventType::otherMouseDown;
}
EventType upType(MouseButton b) {
    return b == MouseButton::left    ? EventType::leftMouseUp
           : b == MouseButton::right ? EventType::rightMouseUp
                                     : EventType::otherMouseUp;
}
// One bit per button in `pressedButtons_`, placed by the button's enum value.
int bit(MouseButton b) {
    return 1 << static_cast<int>(b);
}
}  // namespace

void MouseDriver::post(EventType type, ScreenPoint at, int clickCount) {
    desktop_.post(platform::Event::mouse(type, at, clickCount, modifiers));
}

void MouseDriver::moveTo(ScreenPoint to, int steps) {
    // A step count below one becomes one, so the last event always lands exactly on `to`.
    steps = std::max(steps, 1);
    const ScreenPoint from = location();
    EventType type = EventType::mouseMoved;
    // Left is checked first, so with several buttons held the left drag type wins.
    if (pressedButtons_ & bit(MouseButton::left)) {
        type = EventType::leftMouseDragged;
    } else if (pressedButtons_ & bit(MouseButton::right)) {
        type = EventType::rightMouseDragged;
    } else if (pressedButtons_ & bit(MouseButton::other)) {
        type = EventType::otherMouseDragged;
    }
    for (int i = 1; i <= steps; ++i) {
        if (i > 1) letTimePass(stepInterval);
        // Moving x from 0 to 100 in 4 steps posts at 25, 50, 75 and 100; time passes before every
        // post but the first.
        const double t = static_cast<double>(i) / steps;
        post(type, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
             type == EventType::mouseMoved ? 0 : lastClickCount_);
    }
}

void MouseDriver::press(MouseButton button, int clickCount) {
    pressedButtons_ |= bit(button);
    // Kept so the release and any drag in between report the same count as this press.
    lastClickCount_ = clickCount;
    post(downType(button), location(), clickCount);
}

void MouseDriver::release(MouseButton button) {
    pressedButtons_ &= ~bit(button);
    post(upType(button), location(), lastClickCount_);
}

void MouseDriver::click(ScreenPoint at, MouseButton button) {
    if (location() != at) moveTo(at);
    press(button);
    release(button);
}

void MouseDriver::doubleClick(ScreenPoint at) {
    if (location() != at) moveTo(at);
    // The second press carries count 2, a tenth of a second of virtual time after the first, so it
    // is seen as a double click.
    press(MouseButton::left, 1);
    release();
    letTimePass(0.1);
    press(MouseButton::left, 2);
    release();
}

void MouseDriver::drag(ScreenPoint from, ScreenPoint to, int steps) {
    if (location() != from) moveTo(from);
    press();
    // One step interval passes between the press and the first drag event.
    letTimePass(stepInterval);
    moveTo(to, steps);
    release();
}

ScreenPoint MouseDriver::titleBarPoint(const platform::SimulatedWindow& window) const {
    // Horizontally centred and 10 units past the frame's minimum y in accessibility coordinates,
    // then turned into screen space.
    const platform::AXRect frame = window.axFrame();
    return desktop_.screens().toScreen(platform::AXPoint{frame.midX(), frame.minY() + 10});
}

bool MouseDriver::clickElement(const platform::SimulatedWindow& window, std::string_view title) {
    // The first child whose title matches exactly is clicked at its middle; when none does, the
    // failure shows the window's content.
    for (const auto& child : window.children()) {
        if (child->title() != title) continue;
        const auto frame = child->axFrame();
        click(desktop_.screens().toScreen(platform::AXPoint{frame.midX(), frame.midY()}));
        return true;
    }
    ADD_FAILURE() << "no element " << title << " in " << window.title() << ":\n" << window.content();
    return false;
}

void MouseDriver::dragTitleBar(const platform::SimulatedWindow& window, ScreenPoint to, int steps) {
    drag(titleBarPoint(window), to, steps);
}

void MouseDriver::longPress(ScreenPoint at, double seconds) {
    if (location() != at) moveTo(at);
    // The button stays held while the virtual time passes, then is released where it was pressed.
    press();
    letTimePass(seconds);
    release();
}

}  // namespace tallowmere::testing
