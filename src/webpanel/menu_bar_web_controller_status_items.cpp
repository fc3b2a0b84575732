/*
 * Sets up two status bar items, one that shows or hides the web panel and one that plays or pauses
 * the page's media. It keeps their images, tooltips and labels in step with the controller's media
 * flags. installStatusItems creates both once, lays the controller's own button views over the
 * system buttons and wires clicks through weak references. refreshPlaybackStatusItem redraws the
 * playback controls from the current flags, and isStatusControl tells whether a screen point lies
 * on either visible item. A click on the web item hides a shown panel; otherwise it opens the
 * first available target, in a fixed order.
 */
#include "webpanel/menu_bar_web_controller.h"

#include <algorithm>

#include "platform/gfx/symbol_image.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "webpanel/menu_bar_web_address.h"
#include "webpanel/menu_bar_web_controller_internal.h"
#include "webpanel/menu_bar_web_panel.h"

namespace tallowmere {

using platform::Color;
using platform::Url;
using platform::UserDefaults;

// --- Status items ---------------------------------------------------------------

void MenuBarWebController::installStatusItems() {
    // A second call returns at once. If either system button is missing, both items exist but get
    // no views or actions.
    if (webStatusItem_) return;
    auto& statusBar = platform::StatusBar::shared();
    webStatusItem_ = statusBar.statusItem(32);
    playbackStatusItem_ = statusBar.statusItem(30);
    webStatusItem_->setAutosaveName(webItemAutosaveName);
    playbackStatusItem_->setAutosaveName(playbackItemAutosaveName);
    auto webButton = webStatusItem_->button();
    auto playbackButton = playbackStatusItem_->button();
    if (!webButton || !playbackButton) return;

    // Each custom view is detached from any earlier parent and stripped of title, border, tint and
    // action. It is then sized to its button and set to follow the button's size. Clicks are taken
    // by the system buttons' actions set below.
    const std::pair<std::shared_ptr<MenuBarWebStatusButton>, std::shared_ptr<platform::StatusBarButton>> pairs[] = {
        {webStatusButton_, webButton}, {playbackStatusButton_, playbackButton}};
    for (const auto& [view, button] : pairs) {
        view->removeFromSuperview();
        view->setTitle("");
        view->setBordered(false);
        view->setImagePosition(platform::ImagePosition::imageOnly);
        view->setImageScaling(platform::ImageScaling::none);
        view->setContentTintColor(std::nullopt);
        view->onAction = nullptr;
        view->setFrame(button->bounds());
        view->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
        view->setAccessibilityRole("");
        button->addSubview(view);
    }
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    webButton->onAction = [weak](platform::Control&) {
        if (auto self = weak.lock()) self->toggleWebPanelFromStatusItem();
    };
    playbackButton->onAction = [weak](platform::Control&) {
        if (auto self = weak.lock()) self->toggleWebPlayback();
    };
    const std::string title = brand("菜单栏网页", "Menu Bar Browser");
    // The tooltip and label go on both the system button and the view drawn over it.
    for (platform::View* view : {static_cast<platform::View*>(webButton.get()),
                                 static_cast<platform::View*>(webStatusButton_.get())}) {
        view->setToolTip(title);
        view->setAccessibilityLabel(title);
    }
    webStatusButton_->setImage(makeTallowmereWebIcon(false));
    webStatusButton_->drawsYellowPlayIndicator = true;
    webStatusButton_->setImagePosition(platform::ImagePosition::imageOnly);
    playbackStatusButton_->usesYellowTint = true;
    refreshPlaybackStatusItem();
}

void MenuBarWebController::refreshPlaybackStatusItem() {
    // The playback item is visible only while the page has media. The interaction note wins over
    // the silent note, which is added only while playing. For example, playing and muted gives the
    // pause title, then " · ", then the muted note.
    if (playbackStatusItem_) playbackStatusItem_->setVisible(hasWebMedia_);
    playbackStatusButton_->setShowsPause(isWebMediaPlaying_);
    std::string title = isWebMediaPlaying_ ? brand("暂停网页播放", "Pause Web Playback")
                                           : brand("播放网页内容", "Play Web Media");
    std::optional<std::string> note;
    if (webAudioNeedsInteraction_) {
        note = brand("请点击网页播放器以启用播放或声音", "Click the webpage player to enable playback or audio");
    } else if (isWebMediaPlaying_ && webAudioIsSilent_) {
        note = brand("网页当前静音或音量为零", "Webpage is muted or volume is zero");
    }
    if (note) title += " · " + *note;
    const std::string symbol = isWebMediaPlaying_ ? "pause.fill" : "play.fill";
    playbackStatusButton_->setImage(
        platform::symbolImage(symbol, title, {12, platform::FontWeight::semibold}));
    playbackStatusButton_->setToolTip(title);
    playbackStatusButton_->setAccessibilityLabel(title);
    if (playbackStatusItem_) {
        if (auto button = playbackStatusItem_->button()) {
            button->setToolTip(title);
            button->setAccessibilityLabel(title);
        }
    }
    // The inline button in the panel gets the same symbol and title at 13 points, against 12 in
    // the status bar.
    if (playbackInlineButton_) {
        playbackInlineButton_->setImage(platform::symbolImage(symbol, title, {13, platform::FontWeight::semibold}));
        playbackInlineButton_->setToolTip(title);
    }
}

bool MenuBarWebController::isStatusControl(platform::ScreenPoint point) const {
    for (const auto& item : {webStatusItem_, playbackStatusItem_}) {
        // Items that are hidden or lack a button or window are skipped before their frame is
        // hit-tested.
        if (!item || !item->isVisible() || !item->button() || !item->window()) continue;
        if (item->frame().contains(point)) return true;
    }
    return false;
}

void MenuBarWebController::toggleWebPanelFromStatusItem() {
    // Only a panel that is presented, visible and more than 0.01 opaque counts as shown, so a
    // nearly faded panel is reopened rather than hidden. Otherwise the target is the page in the
    // web view, else the current home, else the first saved site.
    if (isPanelPresented_ && panel_ && panel_->isVisible() && panel_->alphaValue() > 0.01) {
        hidePanel();
        return;
    }
    std::optional<Url> target = webView_ ? webView_->url() : std::nullopt;
    if (!target) target = currentHomeURL_;
    if (target) {
        present(*target, false);
        return;
    }
    if (!sites_.empty()) {
        if (auto first = normalizedURL(sites_.front().url)) {
            currentHomeURL_ = first;
            present(*first, false);
            return;
        }
    }
    // With no address to load, the custom home is shown. The panel is presented only if it exists
    // and has or awaits its web view.
    showCustomHome();
    if (!panel_ || !hasOrAwaitsWebView()) return;
    preparePausedPanelPresentation();
    showPanelAsPresented(std::nullopt);
}

}  // namespace tallowmere
