/*
 * Implements the part of the menu-bar web panel controller that creates the shared instance, reads
 * back and saves its session state in the user defaults, and shows or hides the panel.
 * `makeShared` reads the stored sites, then the last session, then installs the outside-click
 * monitors. `present` loads the address at once only when a web view exists and its cookies are
 * restored, and otherwise parks it in `pendingInitialURL_`. `hidePanel` leaves the panel in place
 * but invisible, saves its size, pin and media state, and opens a short window for recovering
 * background playback.
 */
#include "webpanel/menu_bar_web_controller.h"

#include <algorithm>

#include "localization/product_identity.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/text_field.h"
#include "shell/persistent_configuration.h"
#include "webpanel/menu_bar_web_address.h"
#include "webpanel/menu_bar_web_controller_internal.h"
#include "webpanel/menu_bar_web_page_scripts.h"
#include "webpanel/menu_bar_web_panel.h"

namespace tallowmere {

using platform::Color;
using platform::Url;
using platform::UserDefaults;

namespace menu_bar_web_internal {

std::string brand(std::string_view chinese, std::string_view foreign) {
    return ProductIdentity::localizedBrand(chinese, foreign);
}

bool isWebScheme(const Url& url) {
    std::string scheme = url.scheme();
    // The scheme is lowercased byte by byte, so "HTTPS" matches too; the unsigned char parameter
    // keeps the argument to `tolower` non-negative. Any other scheme, such as mailto or file,
    // gives false.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

}  // namespace menu_bar_web_internal

platform::Date MenuBarWebController::now() { return platform::AppContext::current().clock().now(); }

MenuBarWebController& MenuBarWebController::shared() {
    return platform::AppContext::current().shared<MenuBarWebController>();
}

// A fresh random token each launch, used to recognize the main frame's media reports.
MenuBarWebController::MenuBarWebController() : mediaReportToken_(platform::Uuid::random().uuidString()) {}

// Removes both event monitors and stops the timer, so none of them goes on firing after the
// controller is destroyed.
MenuBarWebController::~MenuBarWebController() {
    auto& monitors = platform::EventMonitors::shared();
    if (globalMouseMonitor_) monitors.removeMonitor(*globalMouseMonitor_);
    if (localMouseMonitor_) monitors.removeMonitor(*localMouseMonitor_);
    if (backgroundPlaybackTimer_) backgroundPlaybackTimer_->invalidate();
}

std::shared_ptr<MenuBarWebController> MenuBarWebController::makeShared() {
    // Uses plain `new` because the constructor is private. The monitors are installed only after
    // this point, because `weak_from_this` works only once a shared_ptr owns the object.
    std::shared_ptr<MenuBarWebController> controller(new MenuBarWebController());
    controller->readStoredSites();
    controller->restoreLastSession();
    controller->installOutsideClickMonitors();
    return controller;
}

void MenuBarWebController::restoreLastSession() {
    auto& defaults = UserDefaults::standard();
    if (auto last = defaults.string(lastURLKey)) currentHomeURL_ = normalizedURL(*last);
    // The pin state is read only when the key exists; otherwise it stays at its default of true.
    if (defaults.object(pinnedStateKey)) isPinned_ = defaults.boolean(pinnedStateKey);
    hasWebMedia_ = defaults.boolean(lastMediaAvailableKey);
    // The playing state is restored only as a wish. The media counts as paused until the page
    // reports otherwise, and `pendingPlaybackAfterLoad_` asks for playback to resume once the
    // first load finishes.
    const bool playing = defaults.boolean(lastMediaPlayingKey);
    wantsWebMediaPlaying_ = playing;
    isWebMediaPlaying_ = false;
    pendingPlaybackAfterLoad_ = playing;
}

void MenuBarWebController::persistNow() { PersistentConfiguration::shared().persistNow(); }

// --- Presenting and hiding ---------------------------------------------------------

void MenuBarWebController::present(const Url& url, bool allowingPlayback) {
    (void)allowingPlayback;  // accepted; presenting always starts paused
    ensurePanel();
    if (!panel_ || !hasOrAwaitsWebView()) return;
    preparePausedPanelPresentation();
    customHomePending_ = false;
    const auto current = webView_ ? webView_->url() : std::nullopt;
    // A reload happens when nothing is loaded, when the address differs, or when the page's
    // process ended. Presenting the page already shown only brings the panel back.
    if (!current || current->string() != url.string() || webContentNeedsReload_) {
        webContentNeedsReload_ = false;
        // The archived cookies must be in the store before the first load; until they are, the
        // address waits in `pendingInitialURL_`.
        if (webView_ && cookiesRestored_) {
            load(url);
        } else {
            pendingInitialURL_ = url;
        }
    }
    showPanelAsPresented(url);
}

void MenuBarWebController::showPanelAsPresented(const std::optional<Url>& target) {
    if (addressField_) {
        // The start page is loaded from a string, so the field shows "首页" instead of its address.
        addressField_->setStringValue(isShowingCustomHome_ || !target ? std::string("首页") : target->string());
    }
    // The panel is placed while still transparent, before it becomes visible.
    positionPanel(*panel_);
    panel_->setAlphaValue(1);
    panel_->setIgnoresMouseEvents(false);
    isPanelPresented_ = true;
    panel_->setLevel(platform::WindowLevel::floating);
    // The recovery timer is meant only for a hidden panel, so showing the panel stops it.
    if (backgroundPlaybackTimer_) backgroundPlaybackTimer_->invalidate();
    backgroundPlaybackTimer_.reset();
    panel_->orderFrontRegardless();
    panel_->makeKeyAndOrderFront();
    updateCompactMediaLayout(true);
}

void MenuBarWebController::load(const Url& url) { webView_->load(url, loadTimeout); }

void MenuBarWebController::positionPanel(platform::Window& panel) {
    auto& desktop = platform::DesktopLink::desktop();
    const platform::ScreenPoint mouse = desktop.input().mouseLocation();
    auto screen = desktop.screens().screenContaining(mouse);
    if (!screen) screen = desktop.screens().mainScreen();
    if (!screen) return;
    const auto frame = panel.frame();
    const auto visible = screen->visibleFrame();
    // The panel's right edge lands 42 points past the pointer: a pointer at x 1000 with a 400-wide
    // panel gives x 642. The x is then clamped 10 points inside the visible frame, and the
    // right-hand clamp wins when the panel is too wide for both.
    double x = mouse.x - frame.size.width + 42;
    x = std::max(x, visible.minX() + 10);
    x = std::min(x, visible.maxX() - frame.size.width - 10);
    // The panel goes 8 points inside the visible frame's maxY edge, but never nearer than 8 points
    // to its minY edge.
    double y = visible.maxY() - frame.size.height - 8;
    y = std::max(y, visible.minY() + 8);
    panel.setFrameOrigin({x, y});
}

void MenuBarWebController::hidePanel() {
    // Hiding a panel that is not presented does nothing.
    if (!isPanelPresented_ || !panel_) return;
    isPanelPresented_ = false;
    // Media that was wanted playing gets 4 seconds of recovery, during which the page is asked for
    // a checkpoint. `distantPast` closes that window otherwise.
    if (wantsWebMediaPlaying_ && hasWebMedia_) {
        backgroundRecoveryDeadline_ = now().addingTimeInterval(4);
        evaluate(MenuBarWebPageScripts::checkpoint());
    } else {
        backgroundRecoveryDeadline_ = distantPast();
    }
    auto& defaults = UserDefaults::standard();
    const auto size = panel_->frame().size;
    // A collapsed frame (1 point or less on either side) does not overwrite the stored size.
    if (size.width > 1 && size.height > 1) {
        defaults.set(panelSizeKey, MenuBarWebStoredState::stringFromSize(size));
        persistNow();
    }
    defaults.set(pinnedStateKey, isPinned_);
    defaults.set(lastMediaAvailableKey, hasWebMedia_);
    defaults.set(lastMediaPlayingKey, wantsWebMediaPlaying_);
    persistNow();
    // Transparent and click-through, never ordered out: the page keeps
    // running, so its media can play on while the panel is hidden.
    panel_->setIgnoresMouseEvents(true);
    panel_->setAlphaValue(0);
    // Called after the deadline has been set, so the timer decision sees the new value.
    updateBackgroundPlaybackTimer();
}

void MenuBarWebController::installOutsideClickMonitors() {
    const platform::EventMask mask = platform::eventMask(platform::EventType::leftMouseDown) |
                                     platform::eventMask(platform::EventType::rightMouseDown) |
                                     platform::eventMask(platform::EventType::otherMouseDown);
    auto& monitors = platform::EventMonitors::shared();
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    // The global monitor sees clicks in other applications and the local one sees clicks in this
    // one. The local monitor returns the event unchanged, so the click still reaches its target.
    globalMouseMonitor_ = monitors.addGlobalMonitor(mask, [weak](const platform::Event&) {
        if (auto self = weak.lock()) self->handleOutsideClick();
    });
    localMouseMonitor_ = monitors.addLocalMonitor(mask, [weak](const platform::Event& event) {
        if (auto self = weak.lock()) self->handleOutsideClick();
        return std::optional<platform::Event>(event);
    });
}

void MenuBarWebController::handleOutsideClick() {
    // The pointer where it is now, not where the event says: a click that
    // opened something else may have been reported late.
    const auto mouse = platform::DesktopLink::desktop().input().mouseLocation();
    // Clicks on the panel's own status items are left to their actions, which would otherwise
    // reopen the panel just hidden. Only a click outside the panel's frame hides it.
    if (isPanelPresented_ && !isStatusControl(mouse) && panel_ && !panel_->frame().contains(mouse)) hidePanel();
}

void MenuBarWebController::togglePin() {
    isPinned_ = !isPinned_;
    UserDefaults::standard().set(pinnedStateKey, isPinned_);
    persistNow();
    if (panel_) {
        // The level is floating either way; a pinned panel is also brought to the front.
        panel_->setLevel(platform::WindowLevel::floating);
        if (isPinned_) panel_->orderFrontRegardless();
    }
    refreshPinButton();
}

void MenuBarWebController::refreshPinButton() {
    if (!pinButton_) return;
    const std::string label = isPinned_ ? "取消置顶" : "置顶";
    pinButton_->setImage(platform::symbolImage(isPinned_ ? "pin.fill" : "pin", label));
    pinButton_->setToolTip(label);
    // The orange tint marks the pinned state; the unpinned state uses the secondary label colour.
    pinButton_->setContentTintColor(isPinned_ ? Color::calibratedRGB(0.78, 0.43, 0.08, 1)
                                              : Color::system(platform::SystemColor::secondaryLabel));
}

void MenuBarWebController::updateCompactMediaLayout(bool force) {
    if (!webView_) return;
    if (panel_ && panel_->contentView()) panel_->contentView()->layoutSubtreeIfNeeded();
    // An unforced call is skipped only when non-compact was already sent. An empty optional,
    // meaning nothing has been sent yet, still sends it.
    if (!force && lastCompactMediaMode_ == false) return;
    lastCompactMediaMode_ = false;
    webView_->evaluateJavaScript(MenuBarWebPageScripts::setCompactMedia(false));
}

void MenuBarWebController::windowDidResize(platform::Window&) { updateCompactMediaLayout(false); }

bool MenuBarWebController::windowShouldClose(platform::Window&) {
    // The close button hides the panel instead: returning false keeps the window, and with it the
    // page, alive.
    hidePanel();
    return false;
}

}  // namespace tallowmere
