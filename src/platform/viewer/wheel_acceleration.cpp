#include "platform/viewer/wheel_acceleration.h"

#include <algorithm>

namespace tallowmere::platform {

namespace {

// Two notches within the same millisecond are as fast as a spin gets.
constexpr double shortestInterval = 1.0 / 240;

}  // namespace

WheelAcceleration::Lines WheelAcceleration::lines(double notchesX, double notchesY, double timestamp) {
    return {x_.lines(notchesX, timestamp), y_.lines(notchesY, timestamp)};
}

double WheelAcceleration::Axis::lines(double notches, double timestamp) {
    if (notches == 0) return 0;
    const double direction = notches > 0 ? 1 : -1;
    double factor = 1;
    if (lastTimestamp && direction == lastDirection) {
        const double interval = std::max(timestamp - *lastTimestamp, shortestInterval);
        // Quadratic in the pace: twice as fast as a slow turn doubles a
        // notch, four times goes ten lines.
        const double pace = std::max(slowInterval / interval - 1, 0.0);
        factor = std::min(1 + pace * pace, maximumLines);
    }
    lastTimestamp = timestamp;
    lastDirection = direction;
    return notches * factor;
}

}  // namespace tallowmere::platform
