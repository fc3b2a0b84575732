/*
 * Moves desktop fly buddies one animation frame at a time. BuddyFrame::make turns the frame's time
 * step into capped smoothing gains. advanceBuddy steers one Fly either home to an offscreen corner
 * from homeCorner, or between random targets inside the screen's visible frame, resting between
 * flights and fleeing when the pointer is within its personality's alarm radius. Each step eases
 * the velocity, moves the fly's window by its centre and turns the view's heading toward the
 * direction of travel. The caller owns the fly state and the random source and passes them in each
 * frame.
 */
#include "toys/buddy_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/ui/desktop_link.h"
#include "toys/fly.h"
#include "toys/toy_random.h"

namespace tallowmere {

using platform::ScreenPoint;
using platform::ScreenRect;

namespace {

constexpr double homeSpeed = 430;
constexpr double arrivedHomeWithin = 9;
constexpr double arrivedWithin = 7;
// While the pointer stays close, a new escape target is picked at most this often in seconds, not
// every frame.
constexpr double escapeAgainAfter = 0.28;
constexpr double alarmedSpeedFactor = 1.45;
// Giant flies are alarmed from this many points farther away.
constexpr double giantExtraRadius = 42;
constexpr double targetInset = 28;
// Home corners lie this far outside the screen frame on both axes.
constexpr double homeCornerOffset = 64;

double length(ScreenPoint v) { return std::hypot(v.x, v.y); }

// The screen holding `point`, else a random one, else the main one.
std::optional<ScreenRect> screenVisibleFrameFor(ScreenPoint point, ToyRandom& random) {
    auto& arrangement = platform::DesktopLink::desktop().screens();
    const auto screens = arrangement.screens();
    for (const auto& screen : screens) {
        if (screen->frame().contains(point)) return screen->visibleFrame();
    }
    // A point on no screen gets a random screen's visible frame.
    if (!screens.empty()) return screens[static_cast<std::size_t>(random.index(static_cast<int>(screens.size())))]->visibleFrame();
    if (auto main = arrangement.mainScreen()) return main->visibleFrame();
    return std::nullopt;
}

// Velocity eases toward `desired` by `k`; the step never passes the target.
void flyToward(Fly& fly, ScreenPoint position, ScreenPoint toTarget, double dist, ScreenPoint desired, double k,
               double dt) {
    // Worked example: with k 0.15, velocity x 0 and desired x 400, velocity x becomes 60 this
    // frame. If one step would pass the target, the fly lands exactly on it.
    fly.velocity.x += (desired.x - fly.velocity.x) * k;
    fly.velocity.y += (desired.y - fly.velocity.y) * k;
    ScreenPoint step{fly.velocity.x * dt, fly.velocity.y * dt};
    if (length(step) > dist) step = toTarget;
    const auto frame = fly.window->frame();
    // Positions here are window centres, so the origin is the centre minus half the window size.
    fly.window->setFrameOrigin({position.x + step.x - frame.width() / 2, position.y + step.y - frame.height() / 2});
}

void turnHeading(Fly& fly, double kTurn) {
    if (length(fly.velocity) <= 1) return;
    const double desired = std::atan2(fly.velocity.y, fly.velocity.x);
    const double heading = fly.view->heading();
    // Wraps the difference into −π…π so the fly turns the short way. For example, from 170° toward
    // −170°, the delta is +20°, not −340°.
    const double delta = std::atan2(std::sin(desired - heading), std::cos(desired - heading));
    fly.view->setHeading(heading + kTurn * delta);
}

}  // namespace

const BuddyPersonality& buddyPersonality(int activity) {
    // Clamping keeps any activity value at index 0, 1 or 2.
    return buddyPersonalities[static_cast<std::size_t>(std::clamp(activity, 0, 2))];
}

BuddyFrame BuddyFrame::make(double now, double dt, ScreenPoint pointer) {
    BuddyFrame frame;
    frame.now = now;
    // A non-positive dt freezes motion, and gaps longer than 0.1 s are capped so one late frame
    // moves a fly a bounded distance. The gains grow with dt up to 1; dt 0.016 gives kCruise
    // 0.144, kAlarm 0.208 and kTurn 0.16.
    frame.dt = dt > 0 ? std::min(dt, 0.1) : 0;
    frame.pointer = pointer;
    frame.kCruise = std::min(9 * frame.dt, 1.0);
    frame.kAlarm = std::min(13 * frame.dt, 1.0);
    frame.kTurn = std::min(10 * frame.dt, 1.0);
    return frame;
}

ScreenPoint randomPoint(ScreenRect rect, ToyRandom& random) {
    const double x = random.uniform(rect.minX(), rect.maxX());
    const double y = random.uniform(rect.minY(), rect.maxY());
    return {x, y};
}

ScreenPoint randomTarget(ScreenPoint current, std::optional<ScreenPoint> threat, ToyRandom& random) {
    // Targets stay targetInset inside the visible frame of the fly's screen.
    const ScreenRect area = screenVisibleFrameFor(current, random).value_or(noScreenFrame).insetBy(targetInset, targetInset);
    if (!threat) return randomPoint(area, random);
    // Fleeing: unit vector away from the threat, then 210–390 points along it and up to 90
    // sideways. A threat straight left, with distance 300 and lateral 0, puts the target 300
    // points right. len of at least 1 avoids dividing by zero when the pointer is exactly on the
    // fly.
    const ScreenPoint away{current.x - threat->x, current.y - threat->y};
    const double len = std::max(1.0, length(away));
    const ScreenPoint u{away.x / len, away.y / len};
    const double distance = random.uniform(210, 390);
    const double lateral = random.uniform(-90, 90);
    const double x = current.x + u.x * distance - u.y * lateral;
    const double y = current.y + u.y * distance + u.x * lateral;
    // The max keeps each upper bound no lower than the lower one, as std::clamp requires, even if
    // the inset area is inverted.
    return {std::clamp(x, area.minX(), std::max(area.minX(), area.maxX())),
            std::clamp(y, area.minY(), std::max(area.minY(), area.maxY()))};
}

// Uses the full frame, not the visible one, of the screen holding the fly, falling back to the
// main screen and then noScreenFrame. It returns one of its four corners, pushed outward.
ScreenPoint homeCorner(ScreenPoint current, ToyRandom& random) {
    auto& arrangement = platform::DesktopLink::desktop().screens();
    std::optional<ScreenRect> frame;
    for (const auto& screen : arrangement.screens()) {
        if (screen->frame().contains(current)) {
            frame = screen->frame();
            break;
        }
    }
    if (!frame) {
        if (auto main = arrangement.mainScreen()) frame = main->frame();
    }
    const ScreenRect r = frame.value_or(noScreenFrame);
    const double o = homeCornerOffset;
    const std::array<ScreenPoint, 4> corners{{{r.minX() - o, r.minY() - o},
                                              {r.maxX() + o, r.minY() - o},
                                              {r.minX() - o, r.maxY() + o},
                                              {r.maxX() + o, r.maxY() + o}}};
    return corners[static_cast<std::size_t>(random.index(4))];
}

// Returns true only when a homing fly is within arrivedHomeWithin of its target. Homing ignores
// the pointer; otherwise the pointer check comes before resting, so a scare ends a rest by zeroing
// restingUntil.
bool advanceBuddy(Fly& fly, const BuddyFrame& frame, ToyRandom& random) {
    auto& view = *fly.view;
    const ScreenPoint p = fly.window->frame().center();

    if (fly.isGoingHome) {
        const ScreenPoint d{fly.target.x - p.x, fly.target.y - p.y};
        const double dist = length(d);
        if (!(dist >= arrivedHomeWithin)) return true;  // also when not a number
        const double k = view.isAlarmed() ? frame.kAlarm : frame.kCruise;
        // Homing uses fixed homeSpeed without the distance easing, so the fly keeps full speed
        // until flyToward lands it.
        flyToward(fly, p, d, dist, {d.x / dist * homeSpeed, d.y / dist * homeSpeed}, k, frame.dt);
        turnHeading(fly, frame.kTurn);
        view.setFlying(true);
        return false;
    }

    const auto& personality = buddyPersonality(fly.activity);
    const double radius = personality.alarmRadius + (fly.isGiant ? giantExtraRadius : 0);
    const ScreenPoint fromPointer{p.x - frame.pointer.x, p.y - frame.pointer.y};
    if (length(fromPointer) < radius && frame.now - fly.lastEscapeTargetAt >= escapeAgainAfter) {
        fly.restingUntil = 0;
        fly.target = randomTarget(p, frame.pointer, random);
        fly.lastEscapeTargetAt = frame.now;
        view.setAlarmed(true);
    }

    if (fly.restingUntil > frame.now) {
        fly.velocity = {0, 0};
        view.setFlying(false);
        return false;
    }
    const ScreenPoint d{fly.target.x - p.x, fly.target.y - p.y};
    const double dist = length(d);
    if (dist >= arrivedWithin) {
        // Slows within 72 points but never below a fifth of top speed: 36 points left gives 0.5,
        // and 10 points gives 0.2.
        const double ease = std::clamp(dist / 72, 0.2, 1.0);
        const bool alarmed = view.isAlarmed();
        const double top = alarmed ? personality.cruiseSpeed * alarmedSpeedFactor : personality.cruiseSpeed;
        const double k = alarmed ? frame.kAlarm : frame.kCruise;
        flyToward(fly, p, d, dist, {d.x / dist * ease * top, d.y / dist * ease * top}, k, frame.dt);
        turnHeading(fly, frame.kTurn);
        view.setFlying(true);
        return false;
    }
    // Arrived: rest for a random personality-dependent time, pick the next target now, and calm
    // down.
    fly.restingUntil = frame.now + random.uniform(personality.restMin, personality.restMax);
    fly.target = randomTarget(p, std::nullopt, random);
    fly.velocity = {0, 0};
    view.setFlying(false);
    view.setAlarmed(false);
    return false;
}

}  // namespace tallowmere
