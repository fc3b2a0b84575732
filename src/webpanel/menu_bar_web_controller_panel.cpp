#include "webpanel/menu_bar_web_controller.h"

#include <algorithm>
#include <utility>

#include "platform/desktop/workspace.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/text_field.h"
#include "platform/ui/visual_effect_view.h"
#include "platform/web/web_engine.h"
#include "webpanel/menu_bar_web_controller_internal.h"
#include "webpanel/menu_bar_web_loading_view.h"
#include "webpanel/menu_bar_web_page_scripts.h"
#include "webpanel/menu_bar_web_panel.h"
#include "webpanel/menu_bar_web_panel_layout.h"

namespace tallowmere {

using platform::Color;
using platform::Url;
using platform::UserDefaults;

namespace {

const char* const viewportScript =
    "if (!document.querySelector('meta[name=viewport]')) { const m=document.createElement('meta'); "
    "m.name='viewport'; m.content='width=device-width, initial-scale=1, maximum-scale=5'; "
    "document.head.appendChild(m); }";

}  // namespace

// --- Building the panel ----------------------------------------------------------

platform::WebViewConfiguration MenuBarWebController::webViewConfiguration() const {
    using platform::WebUserScript;
    platform::WebViewConfiguration configuration;
    configuration.userScripts = {
        {viewportScript, WebUserScript::InjectionTime::documentEnd, true},
        MenuBarWebMediaPolicy::makeScript(),
        MenuBarWebAdSkipping::makeScript(),
        MenuBarWebCursorVisibility::makeScript(),
        MenuBarWebPageScripts::mediaObserver(mediaReportToken_),
    };
    configuration.scriptMessageHandlers = {"menuBarWebAdSkip", "menuBarWebPlaybackIntent", "menuBarWebMedia"};
    configuration.userAgent = mobileUserAgent;
    configuration.pageZoom = 0.6;
    configuration.allowsMagnification = true;
    configuration.javaScriptCanOpenWindowsAutomatically = true;
    configuration.mediaPlaybackRequiresUserAction = false;
    return configuration;
}

std::shared_ptr<platform::Button> MenuBarWebController::toolbarButton(const std::string& symbol,
                                                                      const std::string& label,
                                                                      void (MenuBarWebController::*action)()) {
    auto button = platform::Button::make();
    button->setImage(platform::symbolImage(symbol, label));
    button->setToolTip(label);
    button->setAccessibilityLabel(label);
    button->setBordered(false);
    button->setImagePosition(platform::ImagePosition::imageOnly);
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    button->onAction = [weak, action](platform::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    };
    return button;
}

std::shared_ptr<platform::WebView> MenuBarWebController::makeWebView() {
    auto webView = platform::WebView::make({}, webViewConfiguration());
    if (webView) webView->setNavigationDelegate(weak_from_this());
    return webView;
}

void MenuBarWebController::ensurePanel() {
    if (panel_) return;
    // The engine's first start takes seconds, and even a running engine
    // takes longer than a frame to make a page: the panel shows at once
    // with a loading sign where the page goes, and the page comes on later
    // turns of the main queue.
    auto loading = MenuBarWebLoadingView::make(brand("正在加载…", "Loading…"));

    const platform::Size size = MenuBarWebStoredState::panelSize(UserDefaults::standard().string(panelSizeKey));
    using Style = platform::WindowStyleMask;
    auto panel = platform::Window::make<MenuBarWebPanel>(
        platform::ScreenRect{0, 0, size.width, size.height},
        Style{Style::titled | Style::closable | Style::resizable | Style::nonactivatingPanel |
              Style::fullSizeContentView});
    panel->becomesKeyOnlyIfNeeded = false;
    panel->setTitle("菜单栏网页");
    panel->titleVisibility = platform::WindowTitleVisibility::hidden;
    panel->titlebarAppearsTransparent = true;
    panel->isMovableByWindowBackground = true;
    panel->isReleasedWhenClosed = false;
    panel->setMinSize({1, 1});
    panel->setContentMinSize({0, 0});
    panel->setCollectionBehavior(platform::WindowCollectionBehavior{
        platform::WindowCollectionBehavior::canJoinAllSpaces | platform::WindowCollectionBehavior::fullScreenAuxiliary});
    panel->setLevel(platform::WindowLevel::floating);
    panel->setHidesOnDeactivate(false);
    panel->setDelegate(weak_from_this());
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    panel->onRequestHide = [weak] {
        if (auto self = weak.lock()) self->hidePanel();
    };
    panel->setBackgroundColor(Color::calibratedRGB(0.985, 0.975, 0.95, 1));

    auto content = MenuBarWebPanelContentView::make();
    auto toolbar = platform::VisualEffectView::make({}, platform::VisualEffectMaterial::headerView);
    toolbar->blendingMode = platform::VisualEffectBlendingMode::withinWindow;
    toolbar->state = platform::VisualEffectState::active;
    toolbar->setFlipped(true);
    auto tint = platform::View::make();
    tint->setWantsLayer(true);
    tint->mutableLayer().backgroundColor = Color::sRGB(1.0, 247 / 255.0, 230 / 255.0, 0.82);
    tint->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    auto hairline = platform::View::make();
    hairline->setWantsLayer(true);
    hairline->mutableLayer().backgroundColor = Color::sRGB(248 / 255.0, 189 / 255.0, 57 / 255.0, 0.28);
    toolbar->addSubview(tint);
    toolbar->addSubview(hairline);

    auto back = toolbarButton("chevron.left", "后退", &MenuBarWebController::goBack);
    auto forward = toolbarButton("chevron.right", "前进", &MenuBarWebController::goForward);
    auto reload = toolbarButton("arrow.clockwise", "刷新", &MenuBarWebController::reloadPage);
    auto home = toolbarButton("house", "首页", &MenuBarWebController::goHome);
    auto pin = toolbarButton(isPinned_ ? "pin.fill" : "pin", isPinned_ ? "取消置顶" : "置顶",
                             &MenuBarWebController::togglePin);
    auto external = toolbarButton("safari", "在浏览器中打开", &MenuBarWebController::openExternally);

    auto bar = platform::VisualEffectView::make({}, platform::VisualEffectMaterial::popover);
    bar->blendingMode = platform::VisualEffectBlendingMode::withinWindow;
    bar->state = platform::VisualEffectState::active;
    bar->setHidden(true);
    bar->setFlipped(true);
    auto playButton = platform::Button::make();
    const std::string playSymbol = wantsWebMediaPlaying_ ? "pause.fill" : "play.fill";
    playButton->setImage(platform::symbolImage(playSymbol, "播放或暂停", {13, platform::FontWeight::semibold}));
    playButton->setBordered(false);
    playButton->setImagePosition(platform::ImagePosition::imageOnly);
    playButton->setContentTintColor(Color::system(platform::SystemColor::controlAccent));
    playButton->setToolTip(wantsWebMediaPlaying_ ? "暂停网页播放" : "播放网页内容");
    playButton->onAction = [weak](platform::Control&) {
        if (auto self = weak.lock()) self->toggleWebPlayback();
    };
    auto slider = MenuBarWebSeekSlider::make();
    slider->setRange(0, 1);
    slider->setDoubleValue(0);
    slider->setContinuous(true);
    slider->setToolTip("播放进度");
    slider->onAction = [weak](platform::Control& sender) {
        if (auto self = weak.lock()) self->seekWebMedia(sender);
    };
    auto skip = platform::Button::make(brand("跳过广告", "Skip Ad"));
    skipAdButton_ = skip;
    skip->setBezelStyle(platform::BezelStyle::rounded);
    skip->setControlSize(platform::ControlSize::small);
    skip->setFont(platform::Font::systemFont(11, platform::FontWeight::medium));
    skip->setToolTip(brand("跳过当前可跳过的广告", "Skip the current skippable ad"));
    skip->onAction = [weak](platform::Control&) {
        if (auto self = weak.lock()) self->skipWebAd();
    };
    bar->addSubview(playButton);
    bar->addSubview(slider);
    bar->addSubview(skip);

    auto address = platform::TextField::make();
    address->setPlaceholderString("输入网址");
    address->setEditable(true);
    address->setSelectable(true);
    address->setBezeled(false);
    address->setDrawsBackground(true);
    address->setBackgroundColor(Color::system(platform::SystemColor::windowBackground).withAlphaComponent(0.82));
    address->setFont(platform::Font::systemFont(12));
    address->setWantsLayer(true);
    address->mutableLayer().cornerRadius = 8;
    address->onAction = [weak](platform::Control&) {
        if (auto self = weak.lock()) self->addressSubmitted();
    };

    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{back, forward, reload, home, address,
                                                                                    pin, external}) {
        toolbar->addSubview(view);
    }
    content->addSubview(toolbar);
    content->addSubview(loading);
    content->addSubview(bar);
    content->parts = {toolbar, tint, hairline, back, forward, reload, home, address, pin, external,
                      loading, bar, playButton, slider, skip};
    content->playbackBarHeight = [weak] {
        auto self = weak.lock();
        return self ? self->playbackProgressHeight_ : 0.0;
    };
    panel->setContentView(content);

    panel_ = panel;
    loadingView_ = loading;
    addressField_ = address;
    backButton_ = back;
    forwardButton_ = forward;
    pinButton_ = pin;
    externalButton_ = external;
    playbackProgressBar_ = bar;
    playbackProgressSlider_ = slider;
    playbackInlineButton_ = playButton;
    refreshPinButton();
    startEngine();
    updateNavigationButtons();
}

void MenuBarWebController::startEngine() {
    auto& engine = platform::WebEngine::shared();
    std::weak_ptr<MenuBarWebController> weak = weak_from_this();
    engine.start([weak](bool started) {
        if (auto self = weak.lock()) self->webEngineDidStart(started);
    });
    // Without a display it is known at once: the panel does not open.
    awaitingWebView_ = engine.state() != platform::WebEngine::State::failed;
}

void MenuBarWebController::webEngineDidStart(bool started) {
    awaitingWebView_ = false;
    auto content = panel_ ? std::dynamic_pointer_cast<MenuBarWebPanelContentView>(panel_->contentView()) : nullptr;
    auto webView = started && content ? makeWebView() : nullptr;
    if (!webView) {
        if (loadingView_) loadingView_->showFailure(brand("网页引擎无法启动", "The web engine could not start"));
        return;
    }
    content->addSubview(webView, platform::View::Order::above, loadingView_.get());
    content->parts.webView = webView;
    if (loadingView_) loadingView_->removeFromSuperview();
    loadingView_.reset();
    content->setNeedsLayout();
    webView_ = webView;
    applyGrayscaleAppearance();
    webViewDidJoinPanel();
}

void MenuBarWebController::webViewDidJoinPanel() {
    // What was asked for meanwhile: a page once the cookies are in, or the start page.
    restoreCookies(*webView_);
    if (std::exchange(customHomePending_, false)) showCustomHome();
    updateNavigationButtons();
    if (isPanelPresented_) updateCompactMediaLayout(true);
}

void MenuBarWebController::updateNavigationButtons() {
    if (backButton_) backButton_->setEnabled(webView_ && webView_->canGoBack());
    if (forwardButton_) forwardButton_->setEnabled(webView_ && webView_->canGoForward());
    if (externalButton_) {
        const auto url = webView_ ? webView_->url() : std::nullopt;
        externalButton_->setEnabled(!isShowingCustomHome_ && url && isWebScheme(*url));
    }
}

void MenuBarWebController::goBack() {
    if (webView_) webView_->goBack();
}
void MenuBarWebController::goForward() {
    if (webView_) webView_->goForward();
}
void MenuBarWebController::reloadPage() {
    if (webView_) webView_->reload();
}
void MenuBarWebController::goHome() { showCustomHome(); }

void MenuBarWebController::openExternally() {
    if (isShowingCustomHome_ || !webView_) return;
    // Only web pages leave for the browser: a file or script address never does.
    if (auto url = webView_->url(); url && isWebScheme(*url)) {
        platform::Workspace::shared().openURL(url->string());
    }
}

void MenuBarWebController::applyGrayscaleAppearance() {
    if (!webView_) return;
    webView_->setWantsLayer(true);
    if (UserDefaults::standard().boolean(grayscaleKey)) {
        webView_->setSaturationFilter(0.0);
    } else {
        webView_->setSaturationFilter(std::nullopt);
    }
}

void MenuBarWebController::toggleGrayscale(platform::Control* sender) {
    const bool enabled = !UserDefaults::standard().boolean(grayscaleKey);
    UserDefaults::standard().set(grayscaleKey, enabled);
    persistNow();
    if (auto* item = dynamic_cast<platform::Button*>(sender)) {
        item->setState(enabled ? platform::ControlState::on : platform::ControlState::off);
    }
    applyGrayscaleAppearance();
}

}  // namespace tallowmere
