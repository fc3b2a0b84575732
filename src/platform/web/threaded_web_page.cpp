/*
 * Lets the main thread drive a web page whose backend lives on the engine's thread. Each command
 * is posted to the engine as work on the shared Core, which runs it only while the backend exists.
 * Engine callbacks travel back through the MainQueueLink with a snapshot of the page's state,
 * which the main thread folds into its own copy before telling its observer. The state getters
 * therefore answer from that copy without touching the engine. The painted picture is the one
 * thing both threads touch directly: it is guarded by a mutex and numbered by a generation, so the
 * main thread can tell a new frame from one it has already read.
 */
#include "platform/web/threaded_web_page.h"

#include <mutex>
#include <utility>

namespace tallowmere::platform {

// The page's two sides: the engine's page and its observer on the engine's
// thread, the state and observer the main thread reads on the main queue,
// and the picture between them.
class ThreadedWebPage::Core final : public WebPageObserver, public std::enable_shared_from_this<Core> {
public:
    // Made on the main thread. page_ stays null until makePage runs on the engine's thread, so run
    // drops any work that arrives before then or after dropPage.
    Core(PostToEngine toEngine, std::shared_ptr<MainQueueLink> toMain, WebPageObserver& observer)
        : toEngine_(std::move(toEngine)), toMain_(std::move(toMain)), observer_(&observer) {}

    // The engine's thread.

    void pageLoadChanged(LoadEvent event) override {
        deliver([event](WebPageObserver& observer) { observer.pageLoadChanged(event); });
    }
    void pageLoadFailed(std::string description) override {
        deliver([description = std::move(description)](WebPageObserver& observer) {
            observer.pageLoadFailed(description);
        });
    }
    // The answer is given on the main thread but posted back, so the backend's decide callback
    // always runs on the engine's thread.
    void pageDecidePolicy(WebNavigationAction action, std::function<void(bool)> decide) override {
        // The engine's decision is the engine thread's to take.
        auto decideOnEngine = [toEngine = toEngine_, decide = std::move(decide)](bool allow) {
            toEngine([decide, allow] { decide(allow); });
        };
        // Like deliver, this applies the snapshot before asking. A detached page still owes the
        // engine an answer, so it refuses the navigation instead of dropping the question.
        toMain_->post([self = shared_from_this(), state = snapshot(), action = std::move(action),
                       decide = std::move(decideOnEngine)] {
            // A page gone asks nobody: its navigation is refused.
            if (!self->observer_) {
                decide(false);
                return;
            }
            self->apply(state);
            self->observer_->pageDecidePolicy(action, decide);
        });
    }
    void pageReceivedScriptMessage(WebScriptMessage message) override {
        deliver([message = std::move(message)](WebPageObserver& observer) {
            observer.pageReceivedScriptMessage(message);
        });
    }
    void pageNeedsDisplay() override { queuePictureRefresh(); }
    void pageTitleChanged() override {
        deliver([](WebPageObserver& observer) { observer.pageTitleChanged(); });
    }
    void pageStateChanged() override {
        deliver([](WebPageObserver& observer) { observer.pageStateChanged(); });
    }
    void pageProcessTerminated(std::string reason) override {
        deliver([reason = std::move(reason)](WebPageObserver& observer) { observer.pageProcessTerminated(reason); });
    }
    void pageCookiesChanged() override {
        deliver([](WebPageObserver& observer) { observer.pageCookiesChanged(); });
    }
    void pageDidNotHandleKeyDown(int keyCode) override {
        deliver([keyCode](WebPageObserver& observer) { observer.pageDidNotHandleKeyDown(keyCode); });
    }

    // The factory is given this Core as the backend's observer, so the callbacks above come from
    // the page made here.
    void makePage(const MakePage& make) { page_ = make(*this); }
    void dropPage() { page_.reset(); }
    void run(const std::function<void(WebPageBackend&)>& work) {
        if (page_) work(*page_);
    }
    // Counted on the engine's thread when the work actually starts, so snapshots taken after it
    // carry the new count.
    void beginNavigation(const std::function<void(WebPageBackend&)>& work) {
        ++navigationsBegun_;
        run(work);
    }

    // Paints once the work queued before is done, however often asked
    // meanwhile: frames come faster than a picture is read.
    void queuePictureRefresh() {
        // std::exchange returns the old flag; true means a refresh is already queued, and this
        // request rides on it.
        if (std::exchange(refreshQueued_, true)) return;
        toEngine_([self = shared_from_this()] {
            // Cleared before painting, so a frame that arrives during paint queues another refresh
            // instead of being lost.
            self->refreshQueued_ = false;
            self->refreshPicture();
        });
    }

    // The main thread.

    // Gives the picture, and whether it was read before.
    std::pair<WebPixels, bool> readPicture(std::uint64_t& lastRead) {
        // lastRead is the caller's own counter. With generation 4 and lastRead 4 the read is a
        // repeat; with generation 5 and lastRead 4 the frame is new and lastRead becomes 5.
        std::lock_guard lock(pictureMutex_);
        const bool readBefore = pictureGeneration_ == lastRead;
        lastRead = pictureGeneration_;
        // The picture is copied under the lock, so the engine can replace picture_ while the
        // caller still uses its copy.
        return {picture_, readBefore};
    }
    const State& state() const { return state_; }
    // Runs when a navigation is sent, before the engine has begun it, so the getters report the
    // new URL (when known) and loading at once.
    void navigationSent(std::optional<std::string> url) {
        ++state_.navigations;
        if (url) state_.url = std::move(*url);
        state_.isLoading = true;
    }
    // Deliveries already queued still hold the Core and check observer_, so after this they run
    // without calling anyone.
    void detach() { observer_ = nullptr; }

private:
    // Empty while there is no backend; apply then leaves the main thread's state untouched.
    std::optional<State> snapshot() const {
        if (!page_) return std::nullopt;
        return State{page_->url(),        page_->title(),     page_->userAgent(), page_->canGoBack(),
                     page_->canGoForward(), page_->isLoading(), navigationsBegun_};
    }

    void deliver(std::function<void(WebPageObserver&)> call) {
        // The snapshot is taken now, on the engine's thread, so the observer sees the state that
        // goes with this event rather than the page as it is when the task runs.
        toMain_->post([self = shared_from_this(), state = snapshot(), call = std::move(call)] {
            if (!self->observer_) return;
            self->apply(state);
            call(*self->observer_);
        });
    }

    // The engine's snapshot is taken whole unless it predates the main thread's latest navigation.
    // With 3 navigations sent and a snapshot carrying 2 begun, the URL, loading flag and count set
    // by navigationSent are kept, while the title, user agent and back/forward flags still come
    // from the engine.
    void apply(const std::optional<State>& state) {
        if (!state) return;
        const std::uint64_t navigations = state_.navigations;
        const std::string url = state_.url;
        const bool loading = state_.isLoading;
        state_ = *state;
        // Told before the engine began the main thread's last navigation.
        if (state->navigations < navigations) {
            state_.navigations = navigations;
            state_.url = url;
            state_.isLoading = loading;
        }
    }

    void refreshPicture() {
        if (!page_) return;
        WebPixels painted = page_->paint();
        {
            std::lock_guard lock(pictureMutex_);
            // An identical frame keeps its generation and sends no pageNeedsDisplay.
            if (painted.width == picture_.width && painted.height == picture_.height && painted.bytes == picture_.bytes) {
                return;
            }
            picture_ = std::move(painted);
            ++pictureGeneration_;
        }
        deliver([](WebPageObserver& observer) { observer.pageNeedsDisplay(); });
    }

    PostToEngine toEngine_;
    std::shared_ptr<MainQueueLink> toMain_;
    // The engine's thread.
    std::unique_ptr<WebPageBackend> page_;
    // Counts the navigations the engine has begun; apply compares it with state_.navigations,
    // which counts those the main thread sent.
    std::uint64_t navigationsBegun_ = 0;
    bool refreshQueued_ = false;
    // The main thread; null once the page is gone.
    WebPageObserver* observer_;
    // The main thread's copy, read by the getters; only navigationSent and apply write it.
    State state_;
    // Written on the engine's thread, read on the main thread.
    std::mutex pictureMutex_;
    WebPixels picture_;
    // Bumped only when the painted size or pixels change.
    std::uint64_t pictureGeneration_ = 0;
};

ThreadedWebPage::ThreadedWebPage(PostToEngine toEngine, std::shared_ptr<MainQueueLink> toMain, MakePage makePage,
                                 WebPageObserver& observer)
    : toEngine_(std::move(toEngine)), toMain_(std::move(toMain)), core_(std::make_shared<Core>(toEngine_, toMain_, observer)) {
    // The backend is made on the engine's thread, through the Core that becomes its observer.
    toEngine_([core = core_, makePage = std::move(makePage)] { core->makePage(makePage); });
}

// The observer is cut off first, so deliveries already on the main queue call nobody. The backend
// is then destroyed on its own thread, and the Core lives until the last posted task holding it
// has run.
ThreadedWebPage::~ThreadedWebPage() {
    core_->detach();
    toEngine_([core = core_] { core->dropPage(); });
}

void ThreadedWebPage::onEngine(std::function<void(WebPageBackend&)> work) {
    toEngine_([core = core_, work = std::move(work)] { core->run(work); });
}

// The main thread records the navigation at once; the engine counts it only when it runs the work.
void ThreadedWebPage::navigate(std::optional<std::string> url, std::function<void(WebPageBackend&)> work) {
    core_->navigationSent(std::move(url));
    toEngine_([core = core_, work = std::move(work)] { core->beginNavigation(work); });
}

void ThreadedWebPage::load(const std::string& url) {
    navigate(url, [url](WebPageBackend& page) { page.load(url); });
}
void ThreadedWebPage::loadHTML(const std::string& html, const std::string& baseURL) {
    navigate(std::nullopt, [html, baseURL](WebPageBackend& page) { page.loadHTML(html, baseURL); });
}
void ThreadedWebPage::stopLoading() {
    onEngine([](WebPageBackend& page) { page.stopLoading(); });
}
void ThreadedWebPage::reload() {
    navigate(std::nullopt, [](WebPageBackend& page) { page.reload(); });
}
void ThreadedWebPage::goBack() {
    navigate(std::nullopt, [](WebPageBackend& page) { page.goBack(); });
}
void ThreadedWebPage::goForward() {
    navigate(std::nullopt, [](WebPageBackend& page) { page.goForward(); });
}

// The getters read the main thread's copy, which lags the engine until its next callback arrives.
bool ThreadedWebPage::canGoBack() const { return core_->state().canGoBack; }
bool ThreadedWebPage::canGoForward() const { return core_->state().canGoForward; }
std::string ThreadedWebPage::url() const { return core_->state().url; }
std::optional<std::string> ThreadedWebPage::title() const { return core_->state().title; }
bool ThreadedWebPage::isLoading() const { return core_->state().isLoading; }
std::string ThreadedWebPage::userAgent() const { return core_->state().userAgent; }

void ThreadedWebPage::evaluateJavaScript(const std::string& source, ScriptCompletion completion) {
    // The completion is wrapped with onMainQueue here, on the main thread, before the work crosses
    // to the engine.
    onEngine([source, completion = onMainQueue(std::move(completion))](WebPageBackend& page) {
        page.evaluateJavaScript(source, completion);
    });
}

void ThreadedWebPage::setSize(int width, int height) {
    onEngine([width, height](WebPageBackend& page) { page.setSize(width, height); });
}

WebPixels ThreadedWebPage::paint() {
    // A repeat read asks the engine for a fresh frame, so a caller that polls paint keeps getting
    // new pictures; a new frame is returned without asking.
    auto [picture, readBefore] = core_->readPicture(pictureRead_);
    // Posted rather than called, because refreshQueued_ belongs to the engine's thread.
    if (readBefore) toEngine_([core = core_] { core->queuePictureRefresh(); });
    return std::move(picture);
}

void ThreadedWebPage::setPictureShown(bool shown) {
    // Both steps run on the engine's thread in this order, so the backend is shown before the
    // refresh paints.
    toEngine_([core = core_, shown] {
        core->run([shown](WebPageBackend& page) { page.setPictureShown(shown); });
        // Frames made while nobody saw them were not told.
        if (shown) core->queuePictureRefresh();
    });
}

void ThreadedWebPage::sendMouse(WebMouseKind kind, double x, double y, int button, int clickCount,
                                std::uint64_t modifiers) {
    // [=] copies each argument into the task, since it runs later on another thread.
    onEngine([=](WebPageBackend& page) { page.sendMouse(kind, x, y, button, clickCount, modifiers); });
}
void ThreadedWebPage::sendScroll(double x, double y, double deltaX, double deltaY) {
    onEngine([=](WebPageBackend& page) { page.sendScroll(x, y, deltaX, deltaY); });
}
void ThreadedWebPage::sendKey(bool down, int keyCode, const std::string& text, std::uint64_t modifiers) {
    onEngine([=](WebPageBackend& page) { page.sendKey(down, keyCode, text, modifiers); });
}
void ThreadedWebPage::setFocused(bool focused) {
    onEngine([focused](WebPageBackend& page) { page.setFocused(focused); });
}
void ThreadedWebPage::setDarkAppearance(bool dark) {
    onEngine([dark](WebPageBackend& page) { page.setDarkAppearance(dark); });
}

void ThreadedWebPage::allCookies(CookiesCompletion completion) {
    // As with scripts, the completion is wrapped on the main thread before the backend gets it.
    onEngine([completion = onMainQueue(std::move(completion))](WebPageBackend& page) { page.allCookies(completion); });
}
void ThreadedWebPage::setCookie(const HttpCookie& cookie, std::function<void()> completion) {
    onEngine([cookie, completion = onMainQueue(std::move(completion))](WebPageBackend& page) {
        page.setCookie(cookie, completion);
    });
}
void ThreadedWebPage::removeAllCookies(std::function<void()> completion) {
    onEngine([completion = onMainQueue(std::move(completion))](WebPageBackend& page) {
        page.removeAllCookies(completion);
    });
}

}  // namespace tallowmere::platform
