#include "webpanel/menu_bar_web_controller.h"

#include <algorithm>

#include "localization/product_identity.h"
#include "platform/base/base64.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/network_proxy_settings.h"
#include "platform/runtime/app_context.h"
#include "platform/system/bundle.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/text_field.h"
#include "webpanel/menu_bar_web_address.h"
#include "webpanel/menu_bar_web_controller_internal.h"
#include "webpanel/menu_bar_web_page_scripts.h"
#include "webpanel/menu_bar_web_panel.h"
#include "webpanel/menu_bar_web_search_route.h"

namespace tallowmere {

using platform::Color;
using platform::Url;
using platform::UserDefaults;

// --- Address bar, search and start page ------------------------------------------------

std::optional<Url> MenuBarWebController::searchURL(const std::string& text) const {
    std::vector<std::string> interfaces;
    for (const auto& counter : interfaceReader_.counters()) interfaces.push_back(counter.name);
    const auto proxies = platform::DesktopLink::desktop().proxySettings().copyProxies();
    return tallowmere::searchURL(text, prefersInternationalSearch(interfaces, proxies)
                                           ? startPageData().internationalSearchEndpoint
                                           : startPageData().domesticSearchEndpoint);
}

void MenuBarWebController::addressSubmitted() {
    if (!addressField_ || !hasOrAwaitsWebView()) return;
    const std::string text = platform::Text::trimmingWhitespaceAndNewlines(addressField_->stringValue());
    if (text.empty()) return;
    auto url = directNavigationURL(text);
    if (!url) url = searchURL(text);
    if (!url) return;
    isShowingCustomHome_ = false;
    currentHomeURL_ = url;
    // Typed while the page is still being made: it loads once it can.
    if (webView_ && cookiesRestored_) {
        load(*url);
    } else {
        customHomePending_ = false;
        pendingInitialURL_ = url;
    }
    updateNavigationButtons();
}

void MenuBarWebController::showCustomHome() {
    ensurePanel();
    if (!hasOrAwaitsWebView()) return;
    isShowingCustomHome_ = true;
    pendingPlaybackAfterLoad_ = false;
    wantsWebMediaPlaying_ = false;
    backgroundRecoveryDeadline_ = distantPast();
    if (addressField_) addressField_->setStringValue("首页");
    if (panel_) panel_->setTitle("首页");
    updateNavigationButtons();
    if (!webView_) {
        // Loaded once the web view is made; a page asked for before is dropped.
        customHomePending_ = true;
        pendingInitialURL_.reset();
        return;
    }
    webView_->setDarkAppearance(platform::Application::shared().effectiveAppearance() == platform::Appearance::dark);
    webView_->loadHTMLString(customHomeHTML(), std::nullopt);
}

std::string MenuBarWebController::customHomeHTML() const {
    std::string avatar;
    if (const auto png = platform::Bundle::main().resource("StatusPixelTallowmere", "png")) {
        avatar = "data:image/png;base64," +
                 platform::base64Encoded({reinterpret_cast<const std::uint8_t*>(png->data()), png->size()});
    }
    const auto& links = startPageData().recommendationsFor(InterfaceLanguage::current().caseName());
    return makeStartPageHTML(sites_, links, avatar);
}

// --- Navigation ---------------------------------------------------------------------

void MenuBarWebController::webViewDidStartNavigation(platform::WebView& view) {
    // A new page: what the last one said of its media no longer holds once
    // a probe of the new one confirms it.
    ++mediaStateRevision_;
    if (auto check = std::exchange(mediaAbsenceCheck_, nullptr)) check->cancel();
    scheduleMediaAbsenceConfirmation();
    if (addressField_) {
        if (auto url = view.url()) addressField_->setStringValue(url->string());
    }
    updateNavigationButtons();
}

void MenuBarWebController::rememberLastURL(const platform::Url& url) {
    const std::string address = url.string();
    if (address.size() <= longestRememberedURL) {
        UserDefaults::standard().set(lastURLKey, address);
        return;
    }
    // An older page is no better a place to come back to.
    UserDefaults::standard().removeObject(lastURLKey);
    platform::SystemLog::shared().log("The web panel\u2019s page address (" + std::to_string(address.size() / 1024) +
                                      " KB) is too long to keep for the next start");
}

void MenuBarWebController::webViewDidFinishNavigation(platform::WebView& view) {
    const auto url = view.url();
    if (isStartPageShown(view)) {
        if (addressField_) addressField_->setStringValue("首页");
        if (panel_) panel_->setTitle("首页");
    } else if (url) {
        isShowingCustomHome_ = false;
        if (addressField_) addressField_->setStringValue(url->string());
        if (panel_) panel_->setTitle(view.title().value_or("菜单栏网页"));
        currentHomeURL_ = url;
        rememberLastURL(*url);
    }
    updateNavigationButtons();
    updateCompactMediaLayout(true);
    // Each page starts under the panel's playback rule: blocked while the
    // panel pauses media as it appears.
    evaluate(MenuBarWebPageScripts::setPlaybackAllowed(!pauseMediaWhenPanelAppears_));
}

bool MenuBarWebController::isStartPageShown(const platform::WebView& view) const {
    const auto url = view.url();
    return isShowingCustomHome_ && (!url || url->scheme() == "about");
}

void MenuBarWebController::webViewDecidePolicy(platform::WebView& view, const platform::WebNavigationAction& action,
                                               std::function<void(bool)> decide) {
    const auto url = Url::parse(action.url);
    std::string scheme = url ? url->scheme() : std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // The program's own scheme is never a page to load. The engine does not
    // say which frame asked, so the add link counts only while the start
    // page, which has no frames, is what the panel shows.
    if (scheme == "tallowmere") {
        decide(false);
        if (url->host() == "add-web" && !action.opensNewWindow && isStartPageShown(view)) {
            std::weak_ptr<MenuBarWebController> weak = weak_from_this();
            platform::AppContext::current().mainQueue().async([weak] {
                if (auto self = weak.lock()) self->addSite();
            });
        }
        return;
    }
    if (action.opensNewWindow) {
        // The panel has one web view: a new window's page loads in it, when
        // it is a web page (never a file, script or data address).
        decide(false);
        if (url && isWebScheme(*url)) view.load(*url, loadTimeout);
        return;
    }
    decide(true);
}

void MenuBarWebController::webViewWebContentProcessDidTerminate(platform::WebView&, const std::string& reason) {
    platform::SystemLog::shared().log("Web panel page process " + reason + "; the page reloads when shown");
    webContentNeedsReload_ = true;
}

}  // namespace tallowmere
