/*
 * Puts a page of the web engine inside a view and forwards the page's callbacks to the view's
 * navigation delegate. WebView::make asks WebEngine for the page and gives it an Observer that
 * holds the view only weakly, so callbacks arriving after the view is gone are dropped. The view
 * tells navigations apart with a counter that each load, reload or history move bumps. A finish is
 * reported only once, and only for the latest navigation. Input events are converted to the page's
 * top-left points. Key presses the page leaves unhandled are replayed to the window, and the
 * page's picture is cached as an image until it changes or the view resizes.
 */
#include "platform/web/web_view.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/image.h"
#include "platform/gfx/image_filters.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/layer_animation_ticker.h"
#include "platform/ui/tracking_area.h"
#include "platform/ui/window.h"
#include "platform/web/web_engine.h"

namespace tallowmere::platform {

// The page's callbacks, which come on the main queue, never inside a call
// into the view, and never once the view's page is gone.
class WebView::Observer final : public WebPageObserver {
public:
    // Weak, so a page outliving its view cannot keep the view alive; every delivery first checks
    // that the view still exists.
    explicit Observer(std::weak_ptr<WebView> view) : view_(std::move(view)) {}

    void pageLoadChanged(LoadEvent event) override {
        deliver([event](WebView& view, WebViewNavigationDelegate* delegate) {
            // A finished load ends the wait set up by load(), so the timeout cannot later report a
            // failure for a page that loaded.
            if (event == LoadEvent::finished) view.cancelTimeout();
            // A load the page starts on its own, such as a link click, also bumps the navigation
            // count, so a finish still pending for the previous page is dropped by reportFinish.
            if (event == LoadEvent::started) view.beginNavigation();
            view.setNeedsDisplay();
            if (!delegate) return;
            switch (event) {
            case LoadEvent::started: delegate->webViewDidStartNavigation(view); break;
            case LoadEvent::committed: delegate->webViewDidCommitNavigation(view); break;
            // The delegate's finish is not called here; finishOnceTitleIsKnown calls it, possibly
            // later, once the title is settled.
            case LoadEvent::finished: view.finishOnceTitleIsKnown(); break;
            }
        });
    }
    void pageLoadFailed(std::string description) override {
        deliver([description = std::move(description)](WebView& view, WebViewNavigationDelegate* delegate) {
            view.cancelTimeout();
            if (delegate) delegate->webViewDidFailNavigation(view, description);
        });
    }
    void pageDecidePolicy(WebNavigationAction action, std::function<void(bool)> decide) override {
        auto strong = view_.lock();
        auto delegate = strong ? strong->delegate_.lock() : nullptr;
        if (!delegate) {
            // With no delegate, the navigation goes on while the view exists and is cancelled once
            // it is gone.
            decide(static_cast<bool>(strong));
            return;
        }
        // Runs at once rather than through deliver; the delegate may keep `decide` and answer
        // later.
        delegate->webViewDecidePolicy(*strong, action, decide);
    }
    void pageReceivedScriptMessage(WebScriptMessage message) override {
        deliver([message = std::move(message)](WebView& view, WebViewNavigationDelegate* delegate) {
            if (delegate) delegate->webViewDidReceiveScriptMessage(view, message);
        });
    }
    void pageNeedsDisplay() override {
        deliver([](WebView& view, WebViewNavigationDelegate*) { view.pagePictureDidChange(); });
    }
    void pageTitleChanged() override {
        deliver([](WebView& view, WebViewNavigationDelegate* delegate) {
            if (delegate) delegate->webViewTitleDidChange(view);
            // Completes a finish held back in finishOnceTitleIsKnown while the page's document had
            // a title the view could not yet read.
            if (view.awaitingTitle_ && view.title()) view.reportFinish(view.navigation_);
        });
    }
    void pageProcessTerminated(std::string reason) override {
        deliver([reason = std::move(reason)](WebView& view, WebViewNavigationDelegate* delegate) {
            view.cancelTimeout();
            if (delegate) delegate->webViewWebContentProcessDidTerminate(view, reason);
        });
    }
    // What the view reads of the page is the page's own to keep.
    void pageStateChanged() override {}
    void pageCookiesChanged() override {
        deliver([](WebView& view, WebViewNavigationDelegate* delegate) {
            if (delegate) delegate->webViewCookiesDidChange(view);
        });
    }
    void pageDidNotHandleKeyDown(int keyCode) override {
        deliver([keyCode](WebView& view, WebViewNavigationDelegate*) { view.keyDownNotHandledByPage(keyCode); });
    }

private:
    // Holds the view and its delegate while `work` runs: a delegate may let
    // the view go.
    template <class Work>
    void deliver(Work work) {
        // Held here for the whole of `work`, so a delegate that drops its last reference to the
        // view does not destroy it mid-call.
        auto strong = view_.lock();
        if (!strong) return;
        auto delegate = strong->delegate_.lock();
        work(*strong, delegate.get());
    }

    std::weak_ptr<WebView> view_;
};

WebView::WebView(Rect frame) : View(frame) {}

WebView::~WebView() { cancelTimeout(); }

std::shared_ptr<WebView> WebView::make(Rect frame, const WebViewConfiguration& configuration) {
    // Made as a shared_ptr before the observer, so the observer's weak pointer and weak_from_this
    // both work.
    std::shared_ptr<WebView> view(new WebView(frame));
    view->observer_ = std::make_unique<Observer>(view);
    view->page_ = WebEngine::shared().makePage(configuration, *view->observer_);
    // The view is given up when the engine cannot run (no display, no module); the callers then
    // have no web view.
    if (!view->page_) return nullptr;
    // The pointer's moves over the view reach the page, so it sees hovering
    // (players show their controls, pages set cursors).
    view->addTrackingArea(TrackingArea::make(
        {}, TrackingOption::mouseMoved | TrackingOption::activeAlways | TrackingOption::inVisibleRect));
    // Sizes below one pixel, as in an empty frame, are raised to 1x1, since the page is given
    // whole pixels.
    view->page_->setSize(static_cast<int>(std::max(frame.size.width, 1.0)),
                         static_cast<int>(std::max(frame.size.height, 1.0)));
    return view;
}

void WebView::load(const Url& url, double timeout) {
    // Cancels a previous load's timer first, so an old timeout cannot stop or fail this load.
    cancelTimeout();
    beginNavigation();
    page_->load(url.string());
    std::weak_ptr<View> weak = weak_from_this();
    // `timeout` is measured from the call. If the page is still loading when it runs out, loading
    // is stopped and the delegate hears the failure; a load already finished, or a view already
    // gone, makes this do nothing.
    timeout_ = AppContext::current().mainQueue().asyncAfter(timeout, [weak] {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (!view || !view->isLoading()) return;
        view->timeout_.reset();
        view->page_->stopLoading();
        if (auto delegate = view->delegate_.lock()) delegate->webViewDidFailNavigation(*view, "The request timed out.");
    });
}

void WebView::beginNavigation() {
    ++navigation_;
    awaitingTitle_ = false;
}

void WebView::finishOnceTitleIsKnown() {
    // Captured now, so an answer that arrives after a newer navigation is recognised as stale and
    // ignored.
    const std::uint64_t navigation = navigation_;
    if (title()) {
        reportFinish(navigation);
        return;
    }
    // The engine may tell the title after the load: the page says whether
    // it has one, and a finish with a title still to come waits for it.
    std::weak_ptr<View> weak = weak_from_this();
    // The page is asked for document.title directly, because the engine's own title can arrive
    // after the finish event.
    evaluateJavaScript("document.title", [weak, navigation](std::optional<std::string> result, std::string) {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (!view || view->navigation_ != navigation) return;
        // The result is JSON text, so an empty title comes back as two quote characters and a
        // missing one as null; either counts as no title.
        const bool titled = result && *result != "\"\"" && *result != "null";
        if (!titled || view->title()) {
            view->reportFinish(navigation);
            return;
        }
        view->awaitingTitle_ = true;
        // A title the engine never passes on must not hold the finish back.
        AppContext::current().mainQueue().asyncAfter(titleGracePeriod, [weak, navigation] {
            auto late = std::static_pointer_cast<WebView>(weak.lock());
            if (late && late->awaitingTitle_) late->reportFinish(navigation);
        });
    });
}

void WebView::reportFinish(std::uint64_t navigation) {
    // Drops finishes of older navigations. Clearing awaitingTitle_ also makes the grace timer and
    // a later title change do nothing, so each navigation is reported at most once.
    if (navigation != navigation_) return;
    awaitingTitle_ = false;
    if (auto delegate = delegate_.lock()) delegate->webViewDidFinishNavigation(*this);
}

void WebView::cancelTimeout() {
    if (timeout_) timeout_->cancel();
    timeout_.reset();
}

void WebView::loadHTMLString(const std::string& html, const std::optional<Url>& baseURL) {
    cancelTimeout();
    beginNavigation();
    // With no base address, an empty string is passed to the page.
    page_->loadHTML(html, baseURL ? baseURL->string() : std::string());
}

void WebView::stopLoading() { page_->stopLoading(); }
// Each asks for a new page: a finish still on its way belongs to the old one.
void WebView::reload() {
    beginNavigation();
    page_->reload();
}
void WebView::goBack() {
    beginNavigation();
    page_->goBack();
}
void WebView::goForward() {
    beginNavigation();
    page_->goForward();
}
bool WebView::canGoBack() const { return page_->canGoBack(); }
bool WebView::canGoForward() const { return page_->canGoForward(); }
std::optional<std::string> WebView::title() const { return page_->title(); }
bool WebView::isLoading() const { return page_->isLoading(); }
std::string WebView::customUserAgent() const { return page_->userAgent(); }

std::optional<Url> WebView::url() const {
    const auto text = page_->url();
    if (text.empty()) return std::nullopt;
    return Url::parse(text);
}

void WebView::evaluateJavaScript(const std::string& source, ScriptCompletion completion) {
    page_->evaluateJavaScript(source, std::move(completion));
}

void WebView::allCookies(WebPageBackend::CookiesCompletion completion) { page_->allCookies(std::move(completion)); }

void WebView::setCookie(const HttpCookie& cookie, std::function<void()> completion) {
    page_->setCookie(cookie, std::move(completion));
}

void WebView::setDarkAppearance(bool dark) { page_->setDarkAppearance(dark); }

void WebView::removeAllCookies(std::function<void()> completion) { page_->removeAllCookies(std::move(completion)); }

void WebView::setSaturationFilter(std::optional<double> saturation) {
    if (saturation_ == saturation) return;
    saturation_ = saturation;
    // The cached image already has the old filter applied, so it is dropped and the next draw
    // rebuilds it.
    drawnPicture_.reset();
    setNeedsDisplay();
}

Bitmap WebView::pagePicture() {
    const WebPixels pixels = page_->paint();
    Bitmap bitmap(pixels.width, pixels.height);
    // If the buffer is shorter than stride times height, a blank bitmap of the stated size is
    // returned rather than reading past the end.
    if (pixels.bytes.size() < static_cast<std::size_t>(pixels.stride) * pixels.height) return bitmap;
    auto& out = bitmap.pixels();
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = pixels.bytes.data() + static_cast<std::size_t>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) {
            std::uint32_t argb;
            std::memcpy(&argb, row + 4 * x, 4);
            const unsigned alpha = argb >> 24;
            // Undoes premultiplication with rounding: at alpha 128, a stored channel of 64 gives
            // (64*255+64)/128 = 128. Fully transparent pixels become 0, and values above alpha are
            // capped at 255.
            auto unpremultiply = [alpha](unsigned channel) {
                return static_cast<std::uint8_t>(alpha == 0 ? 0 : std::min(255u, (channel * 255 + alpha / 2) / alpha));
            };
            out[static_cast<std::size_t>(y) * pixels.width + x] =
                Pixel{unpremultiply((argb >> 16) & 0xff), unpremultiply((argb >> 8) & 0xff), unpremultiply(argb & 0xff),
                      static_cast<std::uint8_t>(alpha)};
        }
    }
    // The saturation filter is applied once here, and the cached image in draw keeps the result.
    if (saturation_) return ImageFilters::colorControls(bitmap, *saturation_, 0, 1);
    return bitmap;
}

void WebView::pagePictureDidChange() {
    drawnPicture_.reset();
    setNeedsDisplay();
    // A page nobody sees (a panel hidden by transparency, say) plays on;
    // its frames cost no drawing until the view is drawn again.
    if (!isShowingOnScreen(*this)) setPagePictureShown(false);
}

void WebView::setPagePictureShown(bool shown) {
    // Tells the page only when the value actually changes; draw calls this on every frame.
    if (shown == pagePictureShown_) return;
    pagePictureShown_ = shown;
    page_->setPictureShown(shown);
}

void WebView::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    setPagePictureShown(true);
    // The page is asked for pixels only when the cache was cleared by a picture change, a resize
    // or a new filter, not on every draw.
    if (!drawnPicture_) drawnPicture_ = Image::fromBitmap(pagePicture());
    // The page's pixels are points. A picture made before a resize shows at
    // its own scale from the top left until the page's next one comes:
    // never stretched.
    const Size size = drawnPicture_->size();
    // In an unflipped view the origin is at the bottom. With bounds 600 high and a picture 400
    // high, the picture is drawn at y 200 so it meets the top edge.
    const double top = isFlipped() ? 0 : bounds().size.height - size.height;
    canvas.drawImage(*drawnPicture_, Rect{{0, top}, size});
}

void WebView::viewDidChangeSize(Size oldSize) {
    (void)oldSize;
    const Size size = frame().size;
    page_->setSize(static_cast<int>(std::max(size.width, 1.0)), static_cast<int>(std::max(size.height, 1.0)));
    drawnPicture_.reset();
    setNeedsDisplay();
}

Point WebView::pagePoint(const Event& event) const {
    const Point point = locationInView(event);
    // The page's origin is top-left, so in an unflipped view y is measured from the top: a point
    // at y 100 in a 600-high view becomes 500.
    return isFlipped() ? point : Point{point.x, bounds().size.height - point.y};
}

void WebView::sendMouse(WebMouseKind kind, const Event& event, int button) {
    const Point point = pagePoint(event);
    // Events that report no click count, such as moves, are sent as a single click.
    page_->sendMouse(kind, point.x, point.y, button, std::max(event.clickCount, 1), event.modifierFlags.rawValue);
}

void WebView::mouseDown(const Event& event) {
    // A click in the page makes the view first responder, which gives the page focus through
    // becomeFirstResponder before the press arrives.
    if (auto window = this->window()) window->makeFirstResponder(std::static_pointer_cast<View>(shared_from_this()));
    sendMouse(WebMouseKind::down, event, 1);
}
void WebView::mouseUp(const Event& event) { sendMouse(WebMouseKind::up, event, 1); }
void WebView::mouseDragged(const Event& event) { sendMouse(WebMouseKind::moved, event, 1); }
// Button 0 marks a move with no button held; a drag carries button 1.
void WebView::mouseMoved(const Event& event) { sendMouse(WebMouseKind::moved, event, 0); }
void WebView::rightMouseDown(const Event& event) { sendMouse(WebMouseKind::down, event, 3); }
void WebView::rightMouseUp(const Event& event) { sendMouse(WebMouseKind::up, event, 3); }

void WebView::scrollWheel(const Event& event) {
    const Point point = pagePoint(event);
    const double lines = 10;
    // Wheels that count lines get 10 points per line, so a delta of 3 scrolls 30; trackpads give
    // points directly.
    const double dx = event.hasPreciseScrollingDeltas ? event.scrollingDeltaX : event.deltaX * lines;
    const double dy = event.hasPreciseScrollingDeltas ? event.scrollingDeltaY : event.deltaY * lines;
    page_->sendScroll(point.x, point.y, dx, dy);
}

void WebView::keyDown(const Event& event) {
    // The page answers later; the presses it handled are never named, so
    // only the most recent few are kept to match its answer against.
    constexpr std::size_t pressesKept = 32;
    // The oldest press is dropped when 32 are kept, so at most 32 presses wait for the page's
    // answer.
    if (keyDownsInPage_.size() == pressesKept) keyDownsInPage_.pop_front();
    keyDownsInPage_.push_back(event);
    page_->sendKey(true, event.keyCode, event.characters, event.modifierFlags.rawValue);
}

void WebView::keyDownNotHandledByPage(int keyCode) {
    // Presses before this one were the page's.
    while (!keyDownsInPage_.empty()) {
        // Presses are popped until one with the same key code is found; the presses skipped are
        // taken as handled by the page and are not replayed. If no press matches, the list ends up
        // empty and nothing is forwarded.
        const Event event = keyDownsInPage_.front();
        keyDownsInPage_.pop_front();
        if (event.keyCode != keyCode) continue;
        // As a key no view took: a button with it as key equivalent, else
        // the window's own handling (Esc cancels).
        auto window = this->window();
        if (!window) return;
        auto root = window->contentView();
        // A button with this key as its key equivalent takes the press first; only if none does is
        // it given to the window.
        if (root && root->performKeyEquivalent(event)) return;
        window->keyDown(event);
        return;
    }
}
void WebView::keyUp(const Event& event) {
    page_->sendKey(false, event.keyCode, event.characters, event.modifierFlags.rawValue);
}

bool WebView::becomeFirstResponder() {
    // The page's focus follows the view's first-responder status, and neither change is ever
    // refused.
    page_->setFocused(true);
    return true;
}
bool WebView::resignFirstResponder() {
    page_->setFocused(false);
    return true;
}

}  // namespace tallowmere::platform
