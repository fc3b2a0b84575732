/*
 * Turns finger gestures into scroll events posted at the current mouse location. A swipe is a
 * began event, equal changed steps, an optional finishing event and, only after an ended finish, a
 * momentum tail whose deltas shrink. letTimePass is called with the step interval before each
 * event after the first, so timers due mid-gesture fire between them. wheel posts one coarse,
 * phaseless, line-based event instead.
 */
#include "support/desktop/trackpad_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/input_state.h"
#include "support/desktop/desktop_driver.h"

namespace tallowmere::testing {

using platform::Event;
using platform::EventPhase;

namespace {
// Unit finger movement of a direction, x right and y up.
std::pair<double, double> unit(SwipeDirection direction) {
    // Diagonals are scaled by 1/√2 so every vector has length 1 and a diagonal swipe covers the
    // same distance as a straight one.
    const double d = 1 / std::sqrt(2.0);
    switch (direction) {
        case SwipeDirection::up:
            return {0, 1};
        case SwipeDirection::down:
            return {0, -1};
        case SwipeDirection::left:
            return {-1, 0};
        case SwipeDirection::right:
            return {1, 0};
        case SwipeDirection::upLeft:
            return {-d, d};
        case SwipeDirection::upRight:
            return {d, d};
        case SwipeDirection::downLeft:
            return {-d, -d};
        case SwipeDirection::downRight:
            return {d, -d};
    }
    // Reached only for a value outside the listed enumerators, which gives no movement.
    return {0, 0};
}
}  // namespace

void TrackpadDriver::scroll(double dx, double dy, EventPhase phase, EventPhase momentumPhase,
                            SwipeOptions options) {
    // With natural scrolling the content follows the fingers: fingers up
    // give a negative vertical delta, fingers right a positive horizontal
    // one. The classic setting turns both around.
    const double sign = options.naturalScrolling ? 1 : -1;
    // Example: fingers up by 10 with natural scrolling give a vertical delta of -10, and +10 with
    // the classic setting. Fingers right by 5 give +5 natural and -5 classic.
    Event event = Event::scroll(desktop_.input().mouseLocation(), dx * sign, -dy * sign, phase,
                                momentumPhase, options.preciseDeltas, options.naturalScrolling);
    desktop_.post(event);
}

void TrackpadDriver::swipe(SwipeDirection direction, double distance, SwipeOptions options) {
    const auto [ux, uy] = unit(direction);
    // Clamped to at least one step so the division below never divides by zero.
    const int steps = std::max(options.steps, 1);
    // For a swipe right of 100 in 8 steps, each changed event carries stepX 12.5 and stepY 0.
    const double stepX = ux * distance / steps, stepY = uy * distance / steps;
    scroll(0, 0, EventPhase::began, EventPhase::none, options);
    for (int i = 0; i < steps; ++i) {
        letTimePass(options.stepInterval);
        scroll(stepX, stepY, EventPhase::changed, EventPhase::none, options);
    }
    // A finish of none leaves the gesture open, with no closing event and no momentum.
    if (options.finish == EventPhase::none) return;
    letTimePass(options.stepInterval);
    scroll(0, 0, options.finish, EventPhase::none, options);
    // Momentum follows only an ended finish; a cancelled gesture, for instance, stops here.
    if (options.momentumSteps <= 0 || options.finish != EventPhase::ended) return;
    for (int i = 0; i < options.momentumSteps; ++i) {
        letTimePass(options.stepInterval);
        // The fade runs 1/2, 1/3, 1/4 ...: with stepX 12.5 the momentum deltas are 6.25, about
        // 4.17, then 3.125.
        const double fade = 1.0 / (i + 2);
        const EventPhase momentum = i == 0 ? EventPhase::began : EventPhase::changed;
        scroll(stepX * fade, stepY * fade, EventPhase::none, momentum, options);
    }
    letTimePass(options.stepInterval);
    // A zero-delta event closes the momentum phase.
    scroll(0, 0, EventPhase::none, EventPhase::ended, options);
}

void TrackpadDriver::wheel(double lines) {
    // Wheel lines go straight into the vertical delta, unflipped by the natural-scrolling setting
    // and marked imprecise.
    Event event = Event::scroll(desktop_.input().mouseLocation(), 0, lines, EventPhase::none,
                                EventPhase::none,
                                /*precise=*/false, /*inverted=*/false);
    desktop_.post(event);
}

}  // namespace tallowmere::testing
