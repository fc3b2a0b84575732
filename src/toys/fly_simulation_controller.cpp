/*
 * Keeps a set of desktop buddies, each a `Fly` holding its own small panel and sprite view, in
 * `flies_`. A repeating timer calls `tick`, which advances every live buddy through `advanceBuddy`
 * and removes those that report arrival. The enabled flag and the wanted count live in user
 * defaults. The summon and remove paths write the count back as buddies come and go, and removing
 * the last buddy clears the enabled flag and stops the timer. Menu and control actions change the
 * defaults and then rebuild, append to or empty `flies_`. After each change they refresh a weakly
 * held count label and buddy-type buttons.
 */
#include "toys/fly_simulation_controller.h"

#include <algorithm>

#include "platform/base/format.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/window_level.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/timer.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/pop_up_button.h"
#include "platform/ui/switch.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window_style.h"
#include "toys/buddy_motion.h"
#include "toys/disco_light_show_controller.h"
#include "toys/toy_random.h"

namespace tallowmere {

using namespace platform;

namespace {

constexpr int buddyTypeCount = 9;
constexpr int buddyStyleCount = 3;
constexpr int activityCount = 3;
constexpr std::array<int, 4> countChoices{1, 2, 3, 5};

UserDefaults& defaults() { return UserDefaults::standard(); }

// Reads a stored integer clamped into [low, high]. For example, a stored buddy type of 12 reads as
// 8, and a missing or negative value reads as `low`.
int storedClamped(const char* key, int low, int high) {
    return static_cast<int>(std::clamp<std::int64_t>(defaults().integer(key), low, high));
}

// A random screen's visible frame; the main screen's, or a stand-in
// rectangle, when there is none to choose from.
ScreenRect randomScreenVisibleFrame() {
    // Picks one of the listed screens by random index. Without any listed screen it uses the main
    // screen, and without that it uses `noScreenFrame`.
    auto& arrangement = DesktopLink::desktop().screens();
    const auto screens = arrangement.screens();
    if (!screens.empty()) {
        return screens[static_cast<std::size_t>(ToyRandom::shared().index(static_cast<int>(screens.size())))]
            ->visibleFrame();
    }
    if (auto main = arrangement.mainScreen()) return main->visibleFrame();
    return noScreenFrame;
}

}  // namespace

FlySimulationController& FlySimulationController::shared() {
    return AppContext::current().shared<FlySimulationController>();
}

// Starts `lastTick_` at the current uptime, so the first tick's time step is not measured from
// zero.
FlySimulationController::FlySimulationController() : lastTick_(AppContext::current().clock().uptime()) {}

FlySimulationController::~FlySimulationController() {
    if (timer_) timer_->invalidate();
}

int FlySimulationController::selectedActivity() const { return storedClamped(activityKey, 0, activityCount - 1); }
int FlySimulationController::selectedBuddyType() const { return storedClamped(buddyTypeKey, 0, buddyTypeCount - 1); }
int FlySimulationController::selectedBuddyStyle() const {
    return storedClamped(buddyStyleKey, 0, buddyStyleCount - 1);
}

void FlySimulationController::activateSavedStateIfNeeded() {
    // Starts only if the buddies were left on with at least one buddy. The label is refreshed
    // either way.
    if (defaults().boolean(enabledKey) && defaults().integer(countKey) >= 1) start();
    updateCountLabel();
}

// With no timer, it builds the buddies and starts the motion. With the timer running, it rebuilds
// only if the live count differs from the stored count clamped to 0...40. For example, 3 buddies
// with a stored 5 causes a rebuild.
void FlySimulationController::start() {
    if (!timer_) {
        rebuildFlies();
        startTimerIfNeeded();
        return;
    }
    const auto stored = static_cast<std::size_t>(storedClamped(countKey, 0, maximumBuddies));
    if (flies_.size() != stored) rebuildFlies();
}

void FlySimulationController::stop() {
    stopTimer();
    orderOutAll();
    updateCountLabel();
}

void FlySimulationController::rebuildFlies() {
    orderOutAll();
    // The stored count is read raw here. Below 1 leaves no buddies, and above `maximumBuddies` is
    // capped. Every rebuilt buddy is normal size with the stored type, style and activity.
    const std::int64_t count = defaults().integer(countKey);
    if (count < 1) {
        updateCountLabel();
        return;
    }
    const auto wanted = std::min<std::int64_t>(count, maximumBuddies);
    for (std::int64_t i = 0; i < wanted; ++i) flies_.push_back(makeFly(std::nullopt, std::nullopt, std::nullopt, 1.0));
    updateCountLabel();
}

void FlySimulationController::startTimerIfNeeded() {
    if (timer_) return;
    // Resetting the last tick means the first frame after a pause does not jump by the time spent
    // stopped.
    lastTick_ = AppContext::current().clock().uptime();
    const std::weak_ptr<FlySimulationController> weakSelf = weak_from_this();
    timer_ = Timer::scheduledTimer(frameInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) self->tick();
    });
}

std::shared_ptr<Fly> FlySimulationController::makeFly(std::optional<int> buddyType, std::optional<int> buddyStyle,
                                                      std::optional<int> activity, double sizeScale) {
    auto& random = ToyRandom::shared();
    const ScreenRect visible = randomScreenVisibleFrame();
    const double side = buddySide * sizeScale;
    const double half = side / 2;
    // Insetting by half the side plus 8 keeps the whole panel inside the visible frame with an
    // 8-point margin. A normal buddy (side 38) is inset by 27, and a giant (scale 3, side 114) by
    // 65.
    const ScreenPoint centre = randomPoint(visible.insetBy(half + 8, half + 8), random);

    auto panel = Window::make<Panel>(ScreenRect{centre.x - half, centre.y - half, side, side},
                                     WindowStyleMask{WindowStyleMask::nonactivatingPanel});
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    panel->setHasShadow(false);
    panel->setIgnoresMouseEvents(false);
    panel->setLevel(WindowLevel::popUpMenu);
    panel->setCollectionBehavior(WindowCollectionBehavior{WindowCollectionBehavior::canJoinAllSpaces |
                                                          WindowCollectionBehavior::stationary |
                                                          WindowCollectionBehavior::fullScreenAuxiliary});
    panel->isReleasedWhenClosed = false;
    // Buddies float above every application's windows, not only while the
    // program is in front.
    panel->setHidesOnDeactivate(false);

    auto view = FlySpriteView::make({0, 0, side, side}, buddyType.value_or(selectedBuddyType()),
                                    buddyStyle.value_or(selectedBuddyStyle()), sizeScale);
    const std::weak_ptr<FlySimulationController> weakSelf = weak_from_this();
    const std::weak_ptr<Panel> weakPanel = panel;
    // Looks the buddy up by its panel when it is killed. The weak pointers make this do nothing
    // once the controller or the panel is gone.
    view->onKilled = [weakSelf, weakPanel] {
        auto self = weakSelf.lock();
        auto killedPanel = weakPanel.lock();
        if (self && killedPanel) self->removeFly(killedPanel.get());
    };
    panel->setContentView(view);
    panel->orderFrontRegardless();

    auto fly = std::make_shared<Fly>();
    fly->window = panel;
    fly->view = view;
    // The activity is clamped even when given explicitly.
    fly->activity = std::clamp(activity.value_or(selectedActivity()), 0, activityCount - 1);
    fly->isGiant = sizeScale > 1.0;
    fly->target = randomTarget(centre, std::nullopt, random);
    return fly;
}

void FlySimulationController::tick() {
    const double now = AppContext::current().clock().uptime();
    const auto frame =
        BuddyFrame::make(now, now - lastTick_, DesktopLink::desktop().input().mouseLocation());
    lastTick_ = now;
    auto& random = ToyRandom::shared();
    std::vector<const Panel*> arrived;
    // Killed buddies are skipped. Arrived buddies are only collected here and removed after the
    // loop, because `removeFly` erases from `flies_`, which would break this iteration.
    for (const auto& fly : flies_) {
        if (fly->view->isKilled()) continue;
        if (advanceBuddy(*fly, frame, random)) arrived.push_back(fly->window.get());
    }
    for (const Panel* panel : arrived) removeFly(panel);
}

void FlySimulationController::removeFly(const Panel* panel) {
    const auto found =
        std::find_if(flies_.begin(), flies_.end(), [panel](const auto& fly) { return fly->window.get() == panel; });
    // A panel that is no longer listed, such as one already removed, is ignored.
    if (found == flies_.end()) return;
    const auto fly = *found;
    flies_.erase(found);
    fly->window->orderOut();
    // Stores the new live count so that a relaunch brings back only the survivors.
    defaults().set(countKey, static_cast<std::int64_t>(flies_.size()));
    if (flies_.empty()) {
        defaults().set(enabledKey, false);
        stopTimer();
    }
    updateCountLabel();
}

void FlySimulationController::summonOneFly(Control& /*sender*/) {
    // When buddies are off, the count restarts from 0 whatever is stored. For example, disabled
    // with a stored 5, this stores 1. The 40 limit is checked only when buddies are on.
    std::int64_t count = 0;
    if (defaults().boolean(enabledKey)) {
        count = std::max<std::int64_t>(defaults().integer(countKey), 0);
        if (count >= maximumBuddies) return;
    }
    defaults().set(enabledKey, true);
    defaults().set(countKey, count + 1);
    // With no timer running, `start` builds the full stored count from scratch instead of
    // appending.
    if (!timer_) {
        start();
        return;
    }
    flies_.push_back(makeFly(std::nullopt, std::nullopt, std::nullopt, 1.0));
    updateCountLabel();
}

void FlySimulationController::appendRandomBuddy() {
    auto& random = ToyRandom::shared();
    const int type = random.index(buddyTypeCount);
    const int style = random.index(buddyStyleCount);
    const int activity = random.index(activityCount);
    flies_.push_back(makeFly(type, style, activity, 1.0));
}

void FlySimulationController::summonOneRandomBuddy(Control& /*sender*/) {
    // The limit here is checked against the live buddies, not the stored count, and the stored
    // count is then set from the live count.
    if (flies_.size() >= maximumBuddies) return;
    defaults().set(enabledKey, true);
    appendRandomBuddy();
    defaults().set(countKey, static_cast<std::int64_t>(flies_.size()));
    startTimerIfNeeded();
    updateCountLabel();
}

void FlySimulationController::summonOneGiantBuddy(Control& /*sender*/) {
    const auto giants = std::count_if(flies_.begin(), flies_.end(), [](const auto& fly) { return fly->isGiant; });
    // Refused if there are already `maximumGiants` giants or `maximumBuddies` buddies. A giant is
    // three times the normal side.
    if (giants >= maximumGiants || flies_.size() >= maximumBuddies) return;
    defaults().set(enabledKey, true);
    flies_.push_back(makeFly(std::nullopt, std::nullopt, std::nullopt, 3.0));
    defaults().set(countKey, static_cast<std::int64_t>(flies_.size()));
    startTimerIfNeeded();
    updateCountLabel();
}

void FlySimulationController::summonTenRandomBuddies(MenuItem& /*sender*/) { summonTenRandomBuddies(); }

void FlySimulationController::summonTenRandomBuddies() {
    // Adds up to ten buddies, but only as many as fit. For example, with 35 buddies, only 5 are
    // added.
    const int room = maximumBuddies - static_cast<int>(flies_.size());
    if (room < 1) return;
    defaults().set(enabledKey, true);
    for (int i = 0; i < std::min(10, room); ++i) appendRandomBuddy();
    defaults().set(countKey, static_cast<std::int64_t>(flies_.size()));
    startTimerIfNeeded();
    updateCountLabel();
}

void FlySimulationController::sendAllBuddiesHome() {
    if (flies_.empty()) return;
    auto& random = ToyRandom::shared();
    for (const auto& fly : flies_) {
        // Clears any rest and alarm so the buddy sets off at once toward a home corner picked from
        // its current centre. The timer is started so they move even if the motion was stopped.
        fly->isGoingHome = true;
        fly->restingUntil = 0;
        fly->view->setAlarmed(false);
        fly->target = homeCorner(fly->window->frame().center(), random);
    }
    startTimerIfNeeded();
}

// Clears the stored state before ordering out the panels, so the next launch brings back no
// buddies.
void FlySimulationController::dismissAllBuddiesImmediately() {
    defaults().set(enabledKey, false);
    defaults().set(countKey, std::int64_t{0});
    stopTimer();
    orderOutAll();
    updateCountLabel();
}

void FlySimulationController::sendAllFliesAway(Control& /*sender*/) {
    defaults().set(enabledKey, false);
    defaults().set(countKey, std::int64_t{0});
    stop();
}

void FlySimulationController::toggleEnabled(Switch& sender) {
    const bool on = sender.isOn();
    defaults().set(enabledKey, on);
    if (on) start();
    else stop();
}

void FlySimulationController::changeCount(PopUpButton& sender) {
    // No selection counts as index 0. The index is clamped to the four choices and mapped to 1, 2,
    // 3 or 5 buddies, so index 3 stores 5.
    const auto index = static_cast<std::size_t>(
        std::clamp<std::int64_t>(sender.indexOfSelectedItem() ? static_cast<std::int64_t>(*sender.indexOfSelectedItem()) : 0,
                                 0, static_cast<std::int64_t>(countChoices.size() - 1)));
    defaults().set(countKey, static_cast<std::int64_t>(countChoices[index]));
    // Replaces the live buddies only while buddies are on. Otherwise the new count waits for the
    // next start.
    if (defaults().boolean(enabledKey)) rebuildFlies();
}

void FlySimulationController::changeActivity(PopUpButton& sender) {
    const auto index = sender.indexOfSelectedItem();
    // The index is stored unclamped. `selectedActivity` clamps it when the value is read.
    defaults().set(activityKey, static_cast<std::int64_t>(index ? *index : 0));
}

void FlySimulationController::changePersonality(Control& sender) {
    defaults().set(activityKey, static_cast<std::int64_t>(std::clamp(sender.tag(), 0, activityCount - 1)));
}

void FlySimulationController::changeBuddyType(Control& sender) {
    const int type = std::clamp(sender.tag(), 0, buddyTypeCount - 1);
    defaults().set(buddyTypeKey, static_cast<std::int64_t>(type));
    setBuddyTypeButtonStates(type);
    // The raw tag is compared, so any tag at or above `discoBallType` also opens the disco
    // launchers, even though the stored type is clamped.
    if (sender.tag() >= FlySpriteView::discoBallType) DiscoLightShowController::shared().presentLauncher();
}

void FlySimulationController::changeBuddyStyle(Control& sender) {
    defaults().set(buddyStyleKey, static_cast<std::int64_t>(std::clamp(sender.tag(), 0, buddyStyleCount - 1)));
}

void FlySimulationController::bindCountLabel(const std::shared_ptr<TextField>& label, std::string prefix,
                                             std::string countFormat) {
    countLabel_ = label;
    countLabelPrefix_ = std::move(prefix);
    countLabelFormat_ = std::move(countFormat);
    updateCountLabel();
}

void FlySimulationController::bindBuddyTypeButtons(std::vector<std::shared_ptr<Button>> buttons) {
    // The buttons are held weakly, so buttons that are gone are skipped when states update.
    buddyTypeButtons_.assign(buttons.begin(), buttons.end());
    setBuddyTypeButtonStates(selectedBuddyType());
}

void FlySimulationController::setBuddyTypeButtonStates(int type) {
    for (const auto& weakButton : buddyTypeButtons_) {
        if (auto button = weakButton.lock()) button->setState(button->tag() == type ? ControlState::on : ControlState::off);
    }
}

std::string FlySimulationController::countLabelText() const {
    // Shows 0 while buddies are off, even if some are still on screen.
    const std::size_t shown = defaults().boolean(enabledKey) ? flies_.size() : 0;
    return formatTemplate(countLabelFormat_, shown);
}

void FlySimulationController::updateCountLabel() {
    if (auto label = countLabel_.lock()) label->setStringValue(countLabelPrefix_ + countLabelText());
}

void FlySimulationController::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void FlySimulationController::orderOutAll() {
    // `flies_` is emptied before any panel is ordered out, and the local copy keeps each buddy
    // alive until its panel has been ordered out.
    auto flies = std::move(flies_);
    flies_.clear();
    for (const auto& fly : flies) fly->window->orderOut();
}

}  // namespace tallowmere
