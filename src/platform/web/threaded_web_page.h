#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/web/main_queue_link.h"
#include "platform/web/web_engine_backend.h"

namespace tallowmere::platform {

// A page of the engine as the main thread sees it. Each call is handed to
// the engine's thread, in order, and returns at once; the observer and every
// completion hear on the main queue, and a policy question's `decide`,
// called there, is taken on the engine's thread. What the main thread reads at once (the address, the title,
// whether it loads, the picture) is what the engine's thread last sent
// with its callbacks, so a callback and the state it tells of arrive
// together.
class ThreadedWebPage final : public WebPageBackend {
public:
    using PostToEngine = std::function<void(std::function<void()>)>;
    using MakePage = std::function<std::unique_ptr<WebPageBackend>(WebPageObserver&)>;

    // `makePage` runs on the engine's thread, first of the page's work.
    ThreadedWebPage(PostToEngine toEngine, std::shared_ptr<MainQueueLink> toMain, MakePage makePage,
                    WebPageObserver& observer);
    // The engine's page goes on the engine's thread; nothing reaches the
    // observer any more.
    ~ThreadedWebPage() override;
    ThreadedWebPage(const ThreadedWebPage&) = delete;
    ThreadedWebPage& operator=(const ThreadedWebPage&) = delete;

    void load(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stopLoading() override;
    void reload() override;
    void goBack() override;
    void goForward() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    std::string url() const override;
    std::optional<std::string> title() const override;
    bool isLoading() const override;
    std::string userAgent() const override;
    void evaluateJavaScript(const std::string& source, ScriptCompletion completion) override;
    void setSize(int width, int height) override;
    // The picture the engine's thread last made. One already read asks that
    // thread for a fresh one; when it differs, `pageNeedsDisplay` follows.
    WebPixels paint() override;
    void setPictureShown(bool shown) override;
    void sendMouse(WebMouseKind kind, double x, double y, int button, int clickCount,
                   std::uint64_t modifiers) override;
    void sendScroll(double x, double y, double deltaX, double deltaY) override;
    void sendKey(bool down, int keyCode, const std::string& text, std::uint64_t modifiers) override;
    void setFocused(bool focused) override;
    void setDarkAppearance(bool dark) override;
    void allCookies(CookiesCompletion completion) override;
    void setCookie(const HttpCookie& cookie, std::function<void()> completion) override;
    void removeAllCookies(std::function<void()> completion) override;

    // What the main thread reads of the page, as of one moment of the
    // engine's thread.
    struct State {
        std::string url;
        std::optional<std::string> title;
        std::string userAgent;
        bool canGoBack = false;
        bool canGoForward = false;
        bool isLoading = false;
        // Navigations the engine's thread had begun by then (loads, reloads,
        // moves back and forth): a state older than the main thread's last
        // navigation does not tell its address or loading.
        std::uint64_t navigations = 0;
    };

private:
    class Core;

    // Hands `work` to the engine's page, on the engine's thread.
    void onEngine(std::function<void(WebPageBackend&)> work);
    // A load, reload or move: the address and loading the main thread reads
    // are its own until the engine's thread has begun it.
    void navigate(std::optional<std::string> url, std::function<void(WebPageBackend&)> work);

    // `completion` made to run on the main queue, wherever it is called;
    // none stays none.
    template <class... Args>
    std::function<void(Args...)> onMainQueue(std::function<void(Args...)> completion) const {
        if (!completion) return {};
        return [toMain = toMain_, completion = std::move(completion)](Args... args) {
            toMain->post([completion, ... args = std::move(args)]() mutable { completion(std::move(args)...); });
        };
    }

    PostToEngine toEngine_;
    std::shared_ptr<MainQueueLink> toMain_;
    std::shared_ptr<Core> core_;
    std::uint64_t pictureRead_ = 0;
};

}  // namespace tallowmere::platform
