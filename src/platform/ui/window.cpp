/*
 * Implements a window that mirrors its frame, title, level, alpha, mouse handling and ordering
 * onto a window server entry registered in didMake, and reports key, main and closed status to the
 * application. The frame is kept in screen space, and the content rect is derived from it by
 * removing the title bar height, unless the window is borderless, has full-size content or is in
 * full screen. Frame and alpha changes funnel through applyFrame and applyAlpha, which update the
 * server, resize the content view, place an attached sheet, notify the delegate and trace changes
 * in on-screen status. A frame that changes step by step is traced only once it has stood still.
 * Sheets, full screen, zoom and saved frames are built on these same setters.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/window_level.h"
#include "platform/desktop/window_placement.h"
#include "platform/desktop/window_server.h"
#include "platform/runtime/app_context.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/layer_animation_ticker.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/view.h"
#include "platform/ui/view_event_router.h"
#include "platform/ui/window_controller.h"
#include "platform/ui/window_frame_descriptor.h"
#include "platform/ui/window_mover.h"

namespace tallowmere::platform {

// styleMask_ is set in the initialiser before the frame is derived from it. No server entry exists
// yet; didMake registers one, and applyFrame and the destructor skip the server while
// windowNumber_ is 0.
Window::Window(MakeKey, ScreenRect contentRect, WindowStyleMask style)
    : styleMask_(style) {
    viewRouter_ = ViewEventRouter::make();
    frame_ = frameRectForContentRect(contentRect);
}

// Running animations are cancelled so they stop driving this window. The server entry is removed
// only if the desktop still exists and the window was registered.
Window::~Window() {
    if (frameAnimation_) frameAnimation_->cancel();
    if (alphaAnimation_) alphaAnimation_->cancel();
    if (auto desktop = desktop_.lock(); desktop && windowNumber_ != 0) {
        desktop->windowServer().removeOwnWindow(windowNumber_);
    }
}

// Must run once a shared_ptr owns the window, because it calls shared_from_this. It registers the
// entry hidden, with the current frame, title, level, alpha and mouse setting. The subrole depends
// on whether this is a Panel and whether it has a title bar.
void Window::didMake() {
    auto& desktop = DesktopLink::desktop();
    desktop_ = desktop.weak_from_this();
    auto& server = desktop.windowServer();
    OwnWindowSpec spec;
    spec.frame = frame_;
    spec.title = title_;
    spec.level = level_;
    spec.visible = false;
    spec.alpha = alpha_;
    spec.ignoresMouseEvents = ignoresMouseEvents_;
    spec.subrole = dynamic_cast<const Panel*>(this) ? "AXFloatingWindow"
                   : styleMask_.contains(WindowStyleMask::titled) ? "AXStandardWindow"
                                                                   : "AXUnknown";
    windowNumber_ = server.registerOwnWindow(spec);
    Application::shared().registerWindow(shared_from_this());
}

// Records only when tracesOrdering_ is set. A line holds the action, the quoted title, "#" and the
// window number, then any details.
void Window::trace(const std::string& what, const std::string& details) const {
    if (!tracesOrdering_) return;
    std::string line = what + " " + quotedForTrace(title_) + " #" + std::to_string(windowNumber_);
    if (!details.empty()) line += " " + details;
    UiTrace::shared().record(line);
}

// --- Identity and look -----------------------------------------------------

void Window::setAppearance(std::optional<Appearance> appearance) {
    // Setting the same value returns early, so views are not told of a change that did not happen.
    if (appearance == appearance_) return;
    appearance_ = appearance;
    if (contentView_) contentView_->noteEffectiveAppearanceChanged();
}

Appearance Window::effectiveAppearance() const {
    // Without an appearance of its own, the window follows the application's.
    return appearance_.value_or(Application::shared().effectiveAppearance());
}

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    DesktopLink::desktop().windowServer().setOwnWindowTitle(windowNumber_, title_);
}

void Window::setStyleMask(WindowStyleMask mask) {
    // The content keeps its place on screen; the frame grows or shrinks by
    // the title bar.
    const auto content = contentRectForFrameRect(frame_);
    // The content rect is taken under the old mask. With a titled mask and frame height H, the
    // content height is H minus titleBarHeight; a borderless mask then makes the frame exactly
    // that content rect.
    styleMask_ = mask;
    applyFrame(frameRectForContentRect(content));
}

void Window::setLevel(int level) {
    level_ = level;
    DesktopLink::desktop().windowServer().setOwnWindowLevel(windowNumber_, level);
}

void Window::setAlphaValue(double alpha) {
    if (alphaAnimation_) alphaAnimation_->cancel();
    alphaAnimation_.reset();
    applyAlpha(std::clamp(alpha, 0.0, 1.0));
}

void Window::applyAlpha(double alpha) {
    // On-screen status is compared before and after, so onScreenDidChange fires only when this
    // alpha change flips it.
    const bool wasOnScreen = isOnScreen();
    alpha_ = alpha;
    DesktopLink::desktop().windowServer().setOwnWindowAlpha(windowNumber_, alpha_);
    if (isOnScreen() != wasOnScreen) onScreenDidChange();
}

// Where a window shown on screen comes to rest, so that whoever reads the
// trace (a person, a test aiming a click) knows the frame is final.
void Window::traceSettledFrame() {
    // A pending settle check is cancelled first, so the same rest is not traced twice. A window
    // that is not on screen is not traced.
    if (settledFrameTrace_) settledFrameTrace_->cancel();
    settledFrameTrace_.reset();
    if (!isOnScreen()) return;
    trace(std::string(dynamic_cast<const Panel*>(this) ? "panel" : "window") + " frame", "at " + rectForTrace(frame_));
}

// A window moved frame after frame (a buddy in flight, a title bar dragged)
// is traced once it has stood still for a few frames, not at every step.
void Window::traceFrameOnceSettled() {
    // Each call moves lastFrameChangeUptime_ forward. Only a call with no pending check starts the
    // chain; later calls just move the time the check measures from.
    if (!tracesOrdering_ || !isOnScreen()) return;
    lastFrameChangeUptime_ = AppContext::current().clock().uptime();
    if (!settledFrameTrace_) traceFrameIfStill();
}

void Window::traceFrameIfStill() {
    // stillFor is three frame intervals. A pending check that finds the window still for that long
    // traces the frame; otherwise it reschedules for the time left, so a window moved one interval
    // ago waits two more. A first call, with nothing pending, always schedules instead of tracing
    // at once. The 1e-9 absorbs clock rounding.
    constexpr double stillFor = 3 * Animation::frameInterval;
    const double still = AppContext::current().clock().uptime() - lastFrameChangeUptime_;
    if (settledFrameTrace_ && still + 1e-9 >= stillFor) {
        traceSettledFrame();
        return;
    }
    std::weak_ptr<Window> weak = weak_from_this();
    // The closure captures a weak reference, so the queue does not keep a closed window alive. The
    // stored handle is what marks a check as pending.
    settledFrameTrace_ = AppContext::current().mainQueue().asyncAfter(stillFor - still, [weak] {
        if (auto self = weak.lock()) self->traceFrameIfStill();
    });
}

// Traces "shown" with the level and frame, or "hidden". In either case the layer animation ticker,
// if one has been made, is told that visibility may have changed.
void Window::onScreenDidChange() {
    const std::string kind = dynamic_cast<const Panel*>(this) ? "panel" : "window";
    if (isOnScreen()) {
        trace(kind + " shown", "level " + std::to_string(level_) + " at " + rectForTrace(frame_));
    } else {
        // Moved and ordered out before it stood still: it was last where it moved to.
        if (settledFrameTrace_) {
            settledFrameTrace_->cancel();
            settledFrameTrace_.reset();
            trace(kind + " frame", "at " + rectForTrace(frame_));
        }
        trace(kind + " hidden");
    }
    if (auto* ticker = LayerAnimationTicker::sharedIfMade()) ticker->visibilityMayHaveChanged();
}

void Window::setIgnoresMouseEvents(bool ignores) {
    ignoresMouseEvents_ = ignores;
    DesktopLink::desktop().windowServer().setOwnWindowIgnoresMouseEvents(windowNumber_, ignores);
}

// --- Geometry ----------------------------------------------------------------

ScreenRect Window::contentRectForFrameRect(ScreenRect frame) const {
    // For a window with a title bar, the top titleBarHeight is taken off and the height is clamped
    // at 0. The origin stays put because minY is the bottom edge here, so the bar comes off the
    // top.
    if (styleMask_.isBorderless() || styleMask_.contains(WindowStyleMask::fullSizeContentView) || isFullScreen()) {
        return frame;
    }
    return {frame.minX(), frame.minY(), frame.width(), std::max(0.0, frame.height() - titleBarHeight)};
}

// The inverse of contentRectForFrameRect under the same mask: a content height of 300 gives a
// frame height of 300 + titleBarHeight, with the bar added on top.
ScreenRect Window::frameRectForContentRect(ScreenRect content) const {
    if (styleMask_.isBorderless() || styleMask_.contains(WindowStyleMask::fullSizeContentView) || isFullScreen()) {
        return content;
    }
    return {content.minX(), content.minY(), content.width(), content.height() + titleBarHeight};
}

// Unlike contentRectForFrameRect, a full-size content window still loses the title bar here. The
// result is the area below the bar, in content-view coordinates.
Rect Window::contentLayoutRect() const {
    const double height = styleMask_.isBorderless() || isFullScreen()
                              ? frame_.height()
                              : std::max(0.0, frame_.height() - titleBarHeight);
    return {0, 0, frame_.width(), height};
}

// An immediate set cancels any frame animation so it cannot move the window afterwards. The
// display flag is ignored.
void Window::setFrame(ScreenRect frame, bool /*display*/) {
    if (frameAnimation_) frameAnimation_->cancel();
    frameAnimation_.reset();
    applyFrame(frame);
}

// Each of x, y, width and height is interpolated linearly by progress p, starting from the frame
// at the time of the call. For example, p 0.5 between widths 400 and 600 gives 500. Returns the
// animation, or nullptr when not animating.
std::shared_ptr<Animation> Window::setFrame(ScreenRect frame, bool display, bool animate, AnimationTiming timing) {
    if (!animate) {
        setFrame(frame, display);
        return nullptr;
    }
    if (frameAnimation_) frameAnimation_->cancel();
    const ScreenRect from = frame_;
    std::weak_ptr<Window> weak = weak_from_this();
    frameAnimation_ = Animation::make(timing, [weak, from, frame](double p) {
        auto self = weak.lock();
        if (!self) return;
        auto mix = [p](double a, double b) { return a + (b - a) * p; };
        self->applyFrame({mix(from.minX(), frame.minX()), mix(from.minY(), frame.minY()),
                          mix(from.width(), frame.width()), mix(from.height(), frame.height())});
        // applyFrame skips tracing while this animation runs, so the last step traces the settled
        // frame directly.
        if (p >= 1) self->traceSettledFrame();
    });
    frameAnimation_->start();
    return frameAnimation_;
}

void Window::applyFrame(ScreenRect frame) {
    // Compared with the old frame before it is replaced, so only what actually changed is
    // reported.
    const bool moved = frame.origin != frame_.origin;
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    // Skipped until didMake has registered the window.
    if (windowNumber_ != 0) DesktopLink::desktop().windowServer().setOwnWindowFrame(windowNumber_, frame_);
    // An animation's steps are not traced one by one: its last one is.
    if ((moved || resized) && !(frameAnimation_ && frameAnimation_->isRunning())) traceFrameOnceSettled();
    // The content view is resized only when the size changes; it goes to the derived content size
    // at origin 0,0.
    if (resized && contentView_) {
        const auto content = contentRectForFrameRect(frame_);
        contentView_->setFrame({0, 0, content.width(), content.height()});
    }
    // Keeps an attached sheet centred under the title bar as the window moves or resizes.
    if (attachedSheet_) placeAttachedSheet();
    auto owner = delegate();
    if (!owner) return;
    // The delegate hears about a resize before a move.
    if (resized) owner->windowDidResize(*this);
    if (moved) owner->windowDidMove(*this);
}

void Window::setFrameOrigin(ScreenPoint origin) { setFrame({origin, frame_.size}); }

// topLeft.y is the top edge. The origin is the bottom-left corner, so it sits lower by the frame's
// height.
void Window::setFrameTopLeftPoint(ScreenPoint topLeft) {
    setFrame({topLeft.x, topLeft.y - frame_.height(), frame_.width(), frame_.height()});
}

// The content's top edge stays fixed. For example, a content top of 800 and a new height of 300
// give a content origin y of 500, and the frame then adds the title bar above.
void Window::setContentSize(Size size) {
    const auto content = contentRectForFrameRect(frame_);
    const double top = content.maxY();
    setFrame(frameRectForContentRect({content.minX(), top - size.height, size.width, size.height}));
}

void Window::setMinSize(Size size) { minSize_ = size; }
void Window::setMaxSize(std::optional<Size> size) { maxSize_ = size; }

// The frame only moves down, and only for a window that is not borderless and has a screen. For
// example, a visible top of 870 and a frame top of 900 shift the frame down by 30.
ScreenRect Window::constrainFrameRect(ScreenRect frame, const std::shared_ptr<Screen>& screen) const {
    if (styleMask_.isBorderless() || !screen) return frame;
    // The title bar stays reachable: never above the menu bar.
    const double top = screen->visibleFrame().maxY();
    if (frame.maxY() > top) frame = frame.offsetBy(0, top - frame.maxY());
    return frame;
}

std::shared_ptr<Screen> Window::screen() const { return screenHolding(frame_); }

// Only a strictly larger overlap replaces the best, so the first of equal screens wins. A screen
// is returned only when some screen overlaps the frame with positive area; otherwise callers fall
// back to the main screen.
std::shared_ptr<Screen> Window::screenHolding(ScreenRect frame) {
    auto& desktop = DesktopLink::desktop();
    std::shared_ptr<Screen> best;
    double bestArea = 0;
    for (const auto& candidate : desktop.screens().screens()) {
        const auto overlap = candidate->frame().intersection(frame);
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = candidate;
        }
    }
    return best;
}

// An empty name saves nothing. The frame is stored as text under a key derived from the name,
// together with the visible frame of its screen (or of the main screen), so setFrameUsingName can
// tell whether that screen changed.
void Window::saveFrameUsingName(const std::string& name) const {
    if (name.empty()) return;
    auto onScreen = screen();
    if (!onScreen) onScreen = DesktopLink::mainScreen();
    WindowFrameDescriptor kept{frame_, onScreen ? std::optional(onScreen->visibleFrame()) : std::nullopt};
    UserDefaults::standard().set(WindowFrameDescriptor::preferencesKey(name), PropertyValue(kept.text()));
}

// Returns false for an empty name, missing text, text that does not parse, or no main screen when
// one is needed. Otherwise it sets the frame and returns true.
bool Window::setFrameUsingName(const std::string& name) {
    if (name.empty()) return false;
    const auto text = UserDefaults::standard().string(WindowFrameDescriptor::preferencesKey(name));
    const auto kept = text ? WindowFrameDescriptor::parse(*text) : std::nullopt;
    if (!kept) return false;
    std::vector<ScreenRect> shown;
    for (const auto& each : DesktopLink::desktop().screens().screens()) shown.push_back(each->frame());
    ScreenRect placed = kept->frame;
    // The saved frame is kept in place only when some screen overlaps it and its title bar is
    // reachable on the current screens.
    if (auto holding = screenHolding(placed);
        holding && WindowPlacement::hasReachableTitleBar(placed, titleBarHeight, shown)) {
        // Where the person left it, its title bar where they can take it.
        placed = WindowPlacement::keepingTitleBarIn(placed, holding->visibleFrame(), titleBarHeight);
    } else {
        // Its screen went, or moved away from where it was: the main screen
        // takes the window, at the same distance from its top-left corner.
        auto target = DesktopLink::mainScreen();
        if (!target) return false;
        // Without a saved visible frame, the target's own visible frame is passed as the source.
        // minSize_ is passed along as well.
        placed = WindowPlacement::carriedOver(placed, kept->screenVisibleFrame.value_or(target->visibleFrame()),
                                              target->visibleFrame(), minSize_);
    }
    setFrame(placed);
    return true;
}

void Window::center() {
    auto target = screen();
    if (!target) target = DesktopLink::mainScreen();
    if (!target) return;
    const auto area = target->visibleFrame();
    // A little above the middle: a third of the free height above the window,
    // two thirds below it.
    const double x = area.midX() - frame_.width() / 2;
    // For example, a visible height of 900 and a window height of 300 leave 600 free. The origin y
    // is minY + 400, leaving 400 below and 200 above. Both coordinates are floored to whole
    // points.
    const double y = area.minY() + (area.height() - frame_.height()) * 2 / 3;
    setFrameOrigin({std::floor(x), std::floor(y)});
}

// --- Ordering and key status --------------------------------------------------

void Window::orderIn() {
    // hiddenByDeactivation_ is cleared because the window is now ordered in on request. A hidden
    // window has its frame pulled under the menu bar, is marked visible and not miniaturized, and
    // is raised; it is traced as shown only if it is also on screen. An already visible window is
    // just raised.
    auto& server = DesktopLink::desktop().windowServer();
    hiddenByDeactivation_ = false;
    if (!visible_) {
        // A window in full screen covers the menu bar's place on purpose.
        const auto constrained = isFullScreen() ? frame_ : constrainFrameRect(frame_, screen());
        if (constrained != frame_) applyFrame(constrained);
        visible_ = true;
        miniaturized_ = false;
        server.orderOwnWindow(windowNumber_, WindowOrderingMode::above);
        // A transparent window comes in unseen; it shows when it gets alpha.
        if (isOnScreen()) onScreenDidChange();
    } else {
        server.orderOwnWindow(windowNumber_, WindowOrderingMode::above);
    }
    // The sheet stays in front of its window.
    if (attachedSheet_) attachedSheet_->orderIn();
}

void Window::orderFront() { orderIn(); }
void Window::orderFrontRegardless() { orderIn(); }

// A hidden window is shown first so the server has it before it goes to the back. An attached
// sheet is then ordered just above its own window instead of staying in front of everything.
void Window::orderBack() {
    if (!visible_) orderIn();
    auto& server = DesktopLink::desktop().windowServer();
    server.orderOwnWindow(windowNumber_, WindowOrderingMode::below);
    if (attachedSheet_) server.orderOwnWindow(attachedSheet_->windowNumber_, WindowOrderingMode::above, windowNumber_);
}

// An attached sheet is ordered out even when the window is already hidden. visible_ is cleared and
// the server is told before the window resigns key; the trace follows, and
// Application::handBackKeys runs last.
void Window::orderOut() {
    hiddenByDeactivation_ = false;
    if (attachedSheet_) attachedSheet_->orderOut();
    if (!visible_) return;
    const bool wasOnScreen = isOnScreen();
    visible_ = false;
    DesktopLink::desktop().windowServer().orderOwnWindow(windowNumber_, WindowOrderingMode::out);
    const bool wasKey = isKeyWindow();
    if (wasKey) resignKey();
    if (wasOnScreen) onScreenDidChange();
    if (wasKey) Application::shared().handBackKeys(*this);
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKey();
}

// Titled or resizable windows can become key, but only titled ones can become main.
bool Window::canBecomeKey() const {
    return styleMask_.contains(WindowStyleMask::titled) || styleMask_.contains(WindowStyleMask::resizable);
}

bool Window::canBecomeMain() const { return styleMask_.contains(WindowStyleMask::titled); }

// Returns early if the window is not allowed or is already key. The previous key window resigns
// before this one is recorded, so delegates see the resign before the become. The first time the
// window becomes key, a live initialFirstResponder takes first responder. A window that can be
// main becomes main too.
void Window::makeKey() {
    if (!canBecomeKey() || isKeyWindow()) return;
    auto& application = Application::shared();
    if (auto previous = application.keyWindow(); previous && previous.get() != this) previous->resignKey();
    application.windowBecameKey(shared_from_this());
    DesktopLink::desktop().windowServer().setKeyWindow(windowNumber_);
    viewRouter_->setWindowIsKey(true);
    if (!hasBeenKey_) {
        hasBeenKey_ = true;
        if (auto initial = initialFirstResponder.lock()) makeFirstResponder(initial);
    }
    if (canBecomeMain()) makeMain();
    if (auto owner = delegate()) owner->windowDidBecomeKey(*this);
}

// The server's key window is cleared only if it still names this window, so another window that
// has already taken key there keeps it.
void Window::resignKey() {
    auto& application = Application::shared();
    application.windowResignedKey(*this);
    if (DesktopLink::desktop().windowServer().keyWindowNumber() == windowNumber_) {
        DesktopLink::desktop().windowServer().setKeyWindow(0);
    }
    viewRouter_->setWindowIsKey(false);
    if (auto owner = delegate()) owner->windowDidResignKey(*this);
}

void Window::makeMain() {
    if (!canBecomeMain()) return;
    Application::shared().windowBecameMain(shared_from_this());
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }
bool Window::isMainWindow() const { return Application::shared().mainWindow().get() == this; }

// orderOut leaves miniaturized_ alone, so the flag is set after it. deminiaturize clears the flag
// and shows the window again.
void Window::miniaturize() {
    if (miniaturized_ || !visible_) return;
    orderOut();
    miniaturized_ = true;
}

void Window::deminiaturize() {
    if (!miniaturized_) return;
    miniaturized_ = false;
    orderFront();
}

// Explicit collection behaviour decides first: primary allows full screen, while auxiliary or none
// forbids it. Otherwise only a window that is titled and resizable, at normal level, and not a
// Panel may enter.
bool Window::canEnterFullScreen() const {
    using Behavior = WindowCollectionBehavior;
    if (collectionBehavior_.contains(Behavior::fullScreenPrimary)) return true;
    if (collectionBehavior_.contains(Behavior::fullScreenAuxiliary) || collectionBehavior_.contains(Behavior::fullScreenNone)) {
        return false;
    }
    return styleMask_.contains(WindowStyleMask::titled | WindowStyleMask::resizable) && level_ == WindowLevel::normal &&
           !dynamic_cast<const Panel*>(this);
}

// The full-screen bit is changed on rawValue directly, not through setStyleMask, which would
// resize the frame by the title bar. Entering saves the frame to return to; leaving restores it,
// or keeps the current frame if none was saved.
void Window::toggleFullScreen() {
    if (isFullScreen()) {
        styleMask_.rawValue &= ~WindowStyleMask::fullScreen;
        setFrame(frameBeforeFullScreen_.value_or(frame_));
        frameBeforeFullScreen_.reset();
        trace("window left full screen");
        return;
    }
    auto target = screen();
    if (!target) target = DesktopLink::mainScreen();
    if (!target) return;
    frameBeforeFullScreen_ = frame_;
    styleMask_.rawValue |= WindowStyleMask::fullScreen;
    setFrame(target->frame());
    // The screen is the window's now: nothing else of its level covers it.
    if (visible_) orderFront();
    trace("window entered full screen");
}

// Works as a toggle. A window sitting exactly at the zoomed frame, with an earlier frame saved,
// goes back to that frame. Otherwise it fills the visible area, capped by maxSize_: a 1440×875
// area with a 1200×800 maximum gives 1200×800 at the area's top-left.
void Window::zoom() {
    auto target = screen();
    if (!target) target = DesktopLink::mainScreen();
    if (!target) return;
    const ScreenRect area = target->visibleFrame();
    Size size = area.size;
    if (maxSize_) size = {std::min(size.width, maxSize_->width), std::min(size.height, maxSize_->height)};
    // Zoomed from the top-left of the free area, as the platform places it.
    const ScreenRect zoomed{area.minX(), area.maxY() - size.height, size.width, size.height};
    if (frameBeforeZoom_ && frame_ == zoomed) {
        setFrame(*frameBeforeZoom_);
        frameBeforeZoom_.reset();
        return;
    }
    frameBeforeZoom_ = frame_;
    setFrame(zoomed);
}

// Does nothing unless the window is closable and the delegate, if there is one, agrees. close
// itself skips both checks.
void Window::performClose() {
    if (!styleMask_.contains(WindowStyleMask::closable)) return;
    if (auto owner = delegate(); owner && !owner->windowShouldClose(*this)) return;
    close();
}

void Window::close() {
    // Keeps this window alive through the delegate, sheet and application calls below, even if
    // they release it.
    auto keepAlive = shared_from_this();
    if (auto owner = delegate()) owner->windowWillClose(*this);
    // Its full screen ends with it: shown again, it is back at its frame.
    if (isFullScreen()) toggleFullScreen();
    const bool wasVisible = visible_;
    // A copy: ending the sheet resets the member the reference would name.
    if (auto sheet = attachedSheet_) endSheet(sheet);
    // A closing sheet detaches from its parent, and the parent takes key back.
    if (auto parent = sheetParent()) parent->endSheet(keepAlive);
    orderOut();
    miniaturized_ = false;
    // wasVisible is read before orderOut clears visible_, so a window closed while hidden traces
    // nothing.
    if (wasVisible) trace("window closed");
    Application::shared().windowClosed(*this);
}

// --- Sheets ---------------------------------------------------------------------------

bool Window::beginSheet(const std::shared_ptr<Window>& sheet) {
    // Refuses null, the window itself, a second sheet, or a sheet already attached elsewhere. Both
    // links are set before placing, so the sheet is positioned against this frame. The sheet is
    // then raised to at least this window's level and made key.
    if (!sheet || sheet.get() == this || attachedSheet_ || sheet->sheetParent()) return false;
    attachedSheet_ = sheet;
    sheet->sheetParent_ = weak_from_this();
    placeAttachedSheet();
    sheet->setLevel(std::max(sheet->level(), level_));
    sheet->makeKeyAndOrderFront();
    sheet->trace("sheet attached", "to " + quotedForTrace(title_));
    return true;
}

void Window::endSheet(const std::shared_ptr<Window>& sheet) {
    // Only the attached sheet can end here. Both links are cleared first, so a repeated call stops
    // at this check.
    if (!sheet || attachedSheet_ != sheet) return;
    attachedSheet_.reset();
    sheet->sheetParent_.reset();
    // The window has the keys back before the sheet goes, with the view
    // that had them before the sheet came.
    if (visible_) makeKeyAndOrderFront();
    sheet->orderOut();
}

// Centred horizontally on the window, with the sheet's top at the bottom of the title bar. For
// example, a frame maxY of 900 and a sheet height of 200 give an origin y of 900 − titleBarHeight
// − 200.
void Window::placeAttachedSheet() {
    const auto size = attachedSheet_->frame().size;
    attachedSheet_->setFrameOrigin({frame_.midX() - size.width / 2, frame_.maxY() - titleBarHeight - size.height});
}

// --- Contents ----------------------------------------------------------------------

void Window::setContentView(std::shared_ptr<View> view) {
    // The old tree loses its window link before the router gets the new root. The new view is
    // sized to the content rect at origin 0,0 before its tree learns the window.
    if (contentView_ == view) return;
    if (contentView_) contentView_->setWindowOfTree({});
    contentView_ = std::move(view);
    viewRouter_->setRootView(contentView_);
    if (!contentView_) return;
    const auto content = contentRectForFrameRect(frame_);
    contentView_->setFrame({0, 0, content.width(), content.height()});
    contentView_->setWindowOfTree(weak_from_this());
}

std::shared_ptr<View> Window::firstResponder() const { return viewRouter_->firstResponder(); }

bool Window::makeFirstResponder(const std::shared_ptr<View>& view) {
    // A view outside the content view's tree is refused; null is passed through to the router.
    if (view && (!contentView_ || !view->isDescendantOf(*contentView_))) return false;
    return viewRouter_->makeFirstResponder(view);
}

// --- Events ---------------------------------------------------------------------------

Point Window::locationInWindow(ScreenPoint location) const {
    // Gives content-view coordinates: the screen point minus the content rect's bottom-left, so
    // the title bar lies outside.
    const auto content = contentRectForFrameRect(frame_);
    return {location.x - content.minX(), location.y - content.minY()};
}

// Escape or Command-period cancels whatever else is held. Command-W closes only when no other of
// the four modifiers is held. Control-Command-F toggles full screen when the window is in it or
// allowed to enter it.
void Window::keyDown(const Event& event) {
    const auto held = event.modifierFlags.deviceIndependent().rawValue &
                      (ModifierFlags::command | ModifierFlags::control | ModifierFlags::option | ModifierFlags::shift);
    const auto& key = event.charactersIgnoringModifiers;
    if (event.keyCode == KeyCode::escape || (event.modifierFlags.contains(ModifierFlags::command) && key == ".")) {
        cancelOperation();
    } else if (held == ModifierFlags::command && (key == "w" || key == "W")) {
        performClose();
    } else if (held == (ModifierFlags::command | ModifierFlags::control) && (key == "f" || key == "F")) {
        if (isFullScreen() || canEnterFullScreen()) toggleFullScreen();
    }
}

void Window::sendEvent(const Event& event) {
    // Kept alive through dispatch. While a sheet is attached, presses and key downs are dropped so
    // the window behind it takes no input; other events still reach its views. Views get first
    // refusal: only untaken key downs reach keyDown, and only untaken left presses reach the
    // mover.
    auto keepAlive = shared_from_this();
    const bool pressOrKey = event.type == EventType::leftMouseDown || event.type == EventType::rightMouseDown ||
                            event.type == EventType::otherMouseDown || event.type == EventType::keyDown;
    if (attachedSheet_ && pressOrKey) return;
    viewRouter_->setApplicationIsActive(Application::shared().isActive());
    const bool taken = viewRouter_->dispatch(event, locationInWindow(event.location));
    if (!taken && event.type == EventType::keyDown) keyDown(event);
    // A press no view took is the window's: on its title bar (or its
    // background, where it asks) it moves the window.
    if (!taken && event.type == EventType::leftMouseDown) WindowMover::shared().pressReachedWindow(*this, event);
}

void Window::pointerExited(const Event& event) { viewRouter_->pointerExitedWindow(event); }

// --- Animations ---------------------------------------------------------------------

std::shared_ptr<Animation> Window::animateAlphaValue(double alpha, AnimationTiming timing,
                                                     std::function<void()> completion) {
    // Fades linearly from the current alpha to the clamped target through applyAlpha, so changes
    // in on-screen status are traced. completion runs through onComplete. A later setAlphaValue
    // cancels the fade.
    if (alphaAnimation_) alphaAnimation_->cancel();
    const double from = alpha_;
    const double to = std::clamp(alpha, 0.0, 1.0);
    std::weak_ptr<Window> weak = weak_from_this();
    alphaAnimation_ = Animation::make(timing, [weak, from, to](double p) {
        auto self = weak.lock();
        if (!self) return;
        self->applyAlpha(from + (to - from) * p);
    });
    alphaAnimation_->onComplete = std::move(completion);
    alphaAnimation_->start();
    return alphaAnimation_;
}

// --- Panel -----------------------------------------------------------------------------

Panel::Panel(MakeKey key, ScreenRect contentRect, WindowStyleMask style) : Window(key, contentRect, style) {
    // Panels hide on deactivation by default.
    setHidesOnDeactivate(true);
}

void Panel::setFloatingPanel(bool floating) {
    floatingPanel_ = floating;
    // Floating also sets the level, replacing any level set before.
    setLevel(floating ? WindowLevel::floating : WindowLevel::normal);
}

void Window::displayIfNeeded() {
    // The display request is posted, with this window as its object, only while the window is
    // visible.
    if (isVisible()) AppContext::current().notificationCenter().post(displayRequestNotification, this);
}

}  // namespace tallowmere::platform
