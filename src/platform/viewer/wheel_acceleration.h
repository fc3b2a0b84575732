#pragma once

#include <optional>

namespace tallowmere::platform {

// How far the notches of a mouse wheel scroll, in lines, as the system
// accelerates a wheel: a notch on its own, or one of a slow turn (ten a
// second or fewer), is one line; notches that come closer together in the
// same direction go further each, the more so the faster they come, up to
// `maximumLines`. So a slow turn moves line by line and a fast spin crosses
// a long list. Each axis keeps its own pace.
class WheelAcceleration {
public:
    // Notches further apart than this are a slow turn.
    static constexpr double slowInterval = 0.1;
    // The most lines one notch scrolls, however fast the spin.
    static constexpr double maximumLines = 32;

    // The lines `notchesX` and `notchesY` (signed; a wheel reports whole
    // notches, a high-resolution one parts of them) scroll at `timestamp`
    // (seconds).
    struct Lines {
        double x = 0;
        double y = 0;
    };
    Lines lines(double notchesX, double notchesY, double timestamp);

private:
    struct Axis {
        std::optional<double> lastTimestamp;
        double lastDirection = 0;
        double lines(double notches, double timestamp);
    };
    Axis x_, y_;
};

}  // namespace tallowmere::platform
