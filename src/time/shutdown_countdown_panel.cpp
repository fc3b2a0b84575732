/*
 * Shows a small floating panel counting whole seconds down to an automatic shutdown and runs a
 * completion callback at zero unless cancelled. show builds the panel, keeps a weak pointer to its
 * countdown label and starts a one-second repeating timer. tick decrements remainingSeconds_ and
 * rewrites the label while time remains; at zero it takes the callback out and calls cancel before
 * running it. cancel drops the timer, the callback and the panel. It is run by the cancel button,
 * by a new show and by the destructor.
 */
#include "time/shutdown_countdown_panel.h"

#include "localization/product_identity.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/font.h"
#include "platform/runtime/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/label.h"
#include "platform/ui/stack_view.h"
#include "platform/ui/visual_effect_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_style.h"

namespace tallowmere {

using namespace platform;

namespace {

constexpr double panelWidth = 390, panelHeight = 168;

}  // namespace

ShutdownCountdownPanel::~ShutdownCountdownPanel() { cancel(); }

// Follows the product's display-language setting; for example, 30 gives "Shutting down in 30
// seconds" in English.
std::string ShutdownCountdownPanel::countdownText(int seconds) {
    const std::string number = std::to_string(seconds);
    return ProductIdentity::usesChineseDisplayName() ? number + " 秒后将自动关机"
                                                     : "Shutting down in " + number + " seconds";
}

// Cancelling first discards any earlier callback, so it never runs. The starting value is shown at
// once, and the first tick comes a second later. With 1 or fewer seconds, that first tick already
// calls completion.
void ShutdownCountdownPanel::show(int seconds, std::function<void()> completion) {
    cancel();
    remainingSeconds_ = seconds;
    completion_ = std::move(completion);
    const bool chinese = ProductIdentity::usesChineseDisplayName();

    auto panel = Window::make<Panel>(ScreenRect{0, 0, panelWidth, panelHeight},
                                     WindowStyleMask{WindowStyleMask::titled | WindowStyleMask::fullSizeContentView});
    panel->setLevel(3);
    panel->titleVisibility = WindowTitleVisibility::hidden;
    panel->titlebarAppearsTransparent = true;
    panel->isMovableByWindowBackground = true;
    panel->setCollectionBehavior(WindowCollectionBehavior{WindowCollectionBehavior::canJoinAllSpaces |
                                                          WindowCollectionBehavior::fullScreenAuxiliary});
    panel->showsMiniaturizeButton = false;
    panel->showsZoomButton = false;
    panel->isReleasedWhenClosed = false;
    // The only way to stop the shutdown: it stays on screen whichever
    // application the person turns to meanwhile.
    panel->setHidesOnDeactivate(false);

    auto title = Label::make(chinese ? "即将进行关机" : "Shutting Down Soon");
    title->setFont(Font::systemFont(20));
    title->setAlignment(TextAlignment::center);

    auto label = Label::make(countdownText(seconds));
    label->setFont(Font::monospacedDigitSystemFont(15));
    label->setTextColor(Color::system(SystemColor::secondaryLabel));
    label->setAlignment(TextAlignment::center);
    countdownLabel_ = label;

    auto button = Button::make(chinese ? "取消任务" : "Cancel Shutdown");
    button->setBezelStyle(BezelStyle::rounded);
    button->setControlSize(ControlSize::large);
    // Escape presses the cancel button.
    button->setKeyEquivalent("\x1b");
    button->setFixedWidth(150);
    // The weak capture means the button never keeps the owner alive, and a click after destruction
    // does nothing.
    button->onAction = [weak = weak_from_this()](Control&) {
        if (auto self = weak.lock()) self->cancel();
    };

    auto column = StackView::makeVertical({title, label, button});
    column->setAlignment(StackAlignment::centerX);
    column->setSpacing(14);
    column->setPlacement(Placement{28.0, 28.0, std::nullopt, std::nullopt, std::nullopt, 8.0});

    auto background = VisualEffectView::make({0, 0, panelWidth, panelHeight}, VisualEffectMaterial::popover);
    background->blendingMode = VisualEffectBlendingMode::behindWindow;
    background->state = VisualEffectState::active;
    background->setWantsLayer(true);
    background->mutableLayer().cornerRadius = 18;
    background->addSubview(column);
    panel->setContentView(background);
    background->layoutSubtreeIfNeeded();

    // Centred in the main screen's visible frame; with no main screen the panel keeps its zero
    // origin.
    if (auto screen = DesktopLink::desktop().screens().mainScreen()) {
        const ScreenRect visible = screen->visibleFrame();
        panel->setFrameOrigin({visible.midX() - panelWidth / 2, visible.midY() - panelHeight / 2});
    }
    panel_ = panel;
    panel->makeKeyAndOrderFront();

    timer_ = Timer::scheduledTimer(1.0, true, [weak = weak_from_this()](Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
}

// Decrements before checking, so a 10-second panel shows 9 after the first tick and completes on
// the tenth. completion_ is moved out first because cancel clears it. The callback then runs after
// the panel and timer are gone, so a callback that calls show again is not undone.
void ShutdownCountdownPanel::tick() {
    remainingSeconds_ -= 1;
    if (remainingSeconds_ > 0) {
        updateLabel();
        return;
    }
    auto completion = std::move(completion_);
    cancel();
    if (completion) completion();
}

void ShutdownCountdownPanel::updateLabel() {
    if (auto label = countdownLabel_.lock()) label->setStringValue(countdownText(remainingSeconds_));
}

// Moving panel_ out empties the member before the panel is ordered out and closed. With nothing
// shown, every step is a no-op.
void ShutdownCountdownPanel::cancel() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    completion_ = nullptr;
    if (auto panel = std::move(panel_)) {
        panel->orderOut();
        panel->close();
    }
    panel_.reset();
}

}  // namespace tallowmere
