// A page whose engine lives on another thread, with a stand-in engine: the
// engine's thread is a queue the test drains, so every order is the test's.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/threaded_web_page.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

// The engine's side of one page: records the calls it gets, answers with
// what the test sets.
class StandInPage final : public WebPageBackend {
public:
    // Holds the test's calls vector by reference, so the vector must outlive the page, which is
    // destroyed on the engine's thread.
    explicit StandInPage(std::vector<std::string>& calls) : calls_(calls) {}
    // Marks its destruction, so tests see on which run of the engine queue the page went.
    ~StandInPage() override { calls_.push_back("gone"); }

    // Records the load and adopts its address, so url() reports it until the test sets another.
    void load(const std::string& url) override {
        calls_.push_back("load " + url);
        address = url;
    }
    void loadHTML(const std::string&, const std::string&) override { calls_.push_back("loadHTML"); }
    void stopLoading() override { calls_.push_back("stop"); }
    void reload() override { calls_.push_back("reload"); }
    void goBack() override { calls_.push_back("back"); }
    void goForward() override { calls_.push_back("forward"); }
    bool canGoBack() const override { return back; }
    bool canGoForward() const override { return false; }
    std::string url() const override { return address; }
    std::optional<std::string> title() const override { return pageTitle; }
    bool isLoading() const override { return loading; }
    std::string userAgent() const override { return "stand-in"; }
    // Answers at once, inside the engine-thread call, with "1" and an empty error; an empty
    // completion is skipped, so nothing is answered for it.
    void evaluateJavaScript(const std::string& source, ScriptCompletion completion) override {
        calls_.push_back("script " + source);
        if (completion) completion("1", "");
    }
    void setSize(int width, int height) override {
        calls_.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Counts paints, so tests can see how many pictures were made for several frames, and returns
    // whatever picture the test last set.
    WebPixels paint() override {
        ++paints;
        return picture;
    }
    void setPictureShown(bool shown) override { calls_.push_back(shown ? "shown" : "hidden"); }
    void sendMouse(WebMouseKind, double, double, int, int, std::uint64_t) override { calls_.push_back("mouse"); }
    void sendScroll(double, double, double, double) override { calls_.push_back("scroll"); }
    void sendKey(bool, int, const std::string& text, std::uint64_t) override { calls_.push_back("key " + text); }
    void setFocused(bool) override { calls_.push_back("focus"); }
    void setDarkAppearance(bool) override { calls_.push_back("dark"); }
    // The cookie calls complete synchronously and record nothing in calls.
    void allCookies(CookiesCompletion completion) override {
        HttpCookie cookie;
        cookie.name = "a";
        completion({cookie});
    }
    void setCookie(const HttpCookie&, std::function<void()> completion) override { completion(); }
    void removeAllCookies(std::function<void()> completion) override { completion(); }

    // Public so the test can change what the engine page reports between runs of the engine queue.
    std::string address;
    std::optional<std::string> pageTitle;
    bool loading = false;
    bool back = false;
    WebPixels picture;
    int paints = 0;

private:
    std::vector<std::string>& calls_;
};

// The main thread's observer: what it heard, with what the page told it
// at that moment.
class HeardObserver final : public WebPageObserver {
public:
    // Holds a reference to the fixture's pointer, since that pointer is set to the page only after
    // the observer is built. Each callback reads the page through it at the moment the callback
    // runs on the main queue.
    explicit HeardObserver(const WebPageBackend*& page) : page_(page) {}
    void pageLoadChanged(LoadEvent event) override {
        heard.push_back(std::string(event == LoadEvent::finished ? "finished " : "load ") + page_->url() +
                        (page_->isLoading() ? " loading" : ""));
    }
    void pageLoadFailed(std::string description) override { heard.push_back("failed " + description); }
    void pageDecidePolicy(WebNavigationAction action, std::function<void(bool)> decide) override {
        heard.push_back("decide " + action.url);
        decide(true);
    }
    void pageReceivedScriptMessage(WebScriptMessage message) override { heard.push_back("message " + message.bodyJSON); }
    void pageNeedsDisplay() override { heard.push_back("picture"); }
    void pageTitleChanged() override { heard.push_back("title " + page_->title().value_or("none")); }
    void pageStateChanged() override {
        heard.push_back("state " + page_->url() + (page_->canGoBack() ? " back" : ""));
    }
    void pageProcessTerminated(std::string reason) override { heard.push_back("terminated " + reason); }
    void pageCookiesChanged() override { heard.push_back("cookies"); }
    void pageDidNotHandleKeyDown(int keyCode) override { heard.push_back("unhandled " + std::to_string(keyCode)); }

    std::vector<std::string> heard;

private:
    const WebPageBackend*& page_;
};

WebNavigationAction navigationTo(std::string url) {
    WebNavigationAction action;
    action.url = std::move(url);
    return action;
}

// A 2 × 1 picture of 4-byte pixels, so stride 8 and 8 bytes, all of one shade; different shades
// make different pictures.
WebPixels pictureOf(std::uint8_t shade) {
    return WebPixels{.width = 2, .height = 1, .stride = 8, .bytes = std::vector<std::uint8_t>(8, shade)};
}

class ThreadedWebPageTest : public testing::TallowmereTest {
protected:
    ThreadedWebPageTest() {
        link = std::make_shared<MainQueueLink>(context().mainQueue());
        // Hands the page a poster that only appends to engineWork, the link to the main queue, a
        // factory for the engine's page and the main thread's observer. The factory runs only when
        // runEngine does, and it keeps the observer the page gives the engine side.
        page = std::make_unique<ThreadedWebPage>(
            [this](std::function<void()> work) { engineWork.push_back(std::move(work)); }, link,
            [this](WebPageObserver& engineObserver) {
                auto made = std::make_unique<StandInPage>(calls);
                enginePage = made.get();
                pageObserver = &engineObserver;
                return made;
            },
            observer);
        // Set after the page exists; the observer already holds a reference to this pointer.
        seenPage = page.get();
    }
    // Resets the page and drains the engine queue, so the engine's page is destroyed before calls
    // and the queue itself go.
    ~ThreadedWebPageTest() override {
        page.reset();
        runEngine();
    }

    // Runs what was handed to the engine's thread, what that posts too.
    void runEngine() {
        while (!engineWork.empty()) {
            // Moved out and popped before it runs, so work that posts more only adds to the back
            // of the deque.
            auto work = std::move(engineWork.front());
            engineWork.pop_front();
            work();
        }
    }
    void runMain() { context().mainQueue().runUntilIdle(); }

    std::deque<std::function<void()>> engineWork;
    std::vector<std::string> calls;
    StandInPage* enginePage = nullptr;
    WebPageObserver* pageObserver = nullptr;
    const WebPageBackend* seenPage = nullptr;
    HeardObserver observer{seenPage};
    std::shared_ptr<MainQueueLink> link;
    std::unique_ptr<ThreadedWebPage> page;
};

TEST_F(ThreadedWebPageTest, CallsReachTheEnginesPageInOrderOnItsThreadOnly) {
    page->setSize(300, 200);
    page->load("https://a.example/");
    page->loadHTML("<p>", "https://a.example/");
    page->stopLoading();
    page->reload();
    page->goBack();
    page->goForward();
    page->sendMouse(WebMouseKind::down, 1, 2, 0, 1, 0);
    page->sendScroll(1, 2, 0, 3);
    page->sendKey(true, 0, "x", 0);
    page->setFocused(true);
    page->setDarkAppearance(true);
    EXPECT_TRUE(calls.empty()) << "nothing runs inside the calls";
    EXPECT_EQ(enginePage, nullptr) << "the page is made on the engine's thread";
    runEngine();
    EXPECT_EQ(calls, (std::vector<std::string>{"size 300x200", "load https://a.example/", "loadHTML", "stop", "reload",
                                               "back", "forward", "mouse", "scroll", "key x", "focus", "dark"}));

    page.reset();
    EXPECT_EQ(calls.back(), "dark") << "the engine's page goes on its own thread";
    runEngine();
    EXPECT_EQ(calls.back(), "gone");
}

// Each callback comes on the main queue with what the page was when it was
// made: a delegate reading the address at a finish reads the finished one.
TEST_F(ThreadedWebPageTest, ACallbackArrivesWithThePageAsItWasWhenItWasMade) {
    // Running the engine first makes the engine's page and observer; the calls below then act as
    // the engine's thread.
    runEngine();
    enginePage->address = "https://a.example/";
    enginePage->loading = true;
    // Each callback is made right after its state is set, so any snapshot must be taken at that
    // moment, not when the main queue runs.
    pageObserver->pageLoadChanged(WebPageObserver::LoadEvent::started);
    enginePage->address = "https://a.example/done";
    enginePage->loading = false;
    enginePage->pageTitle = "A";
    pageObserver->pageLoadChanged(WebPageObserver::LoadEvent::finished);
    pageObserver->pageTitleChanged();
    enginePage->back = true;
    pageObserver->pageStateChanged();
    pageObserver->pageLoadFailed("refused");
    pageObserver->pageReceivedScriptMessage(WebScriptMessage{"probe", "[1]"});
    pageObserver->pageCookiesChanged();
    pageObserver->pageDidNotHandleKeyDown(53);
    pageObserver->pageProcessTerminated("crashed");
    EXPECT_TRUE(observer.heard.empty()) << "heard on the engine's thread";
    EXPECT_EQ(page->url(), "") << "the main thread reads nothing before it is told";

    runMain();
    // The first entry keeps the started address and loading flag, although the engine page had
    // changed both before the main queue ran.
    EXPECT_EQ(observer.heard,
              (std::vector<std::string>{"load https://a.example/ loading", "finished https://a.example/done",
                                        "title A", "state https://a.example/done back", "failed refused",
                                        "message [1]", "cookies", "unhandled 53", "terminated crashed"}));
    EXPECT_EQ(page->userAgent(), "stand-in");
}

// Until the engine's thread has begun a load asked for, what it tells of
// an earlier page neither takes the new address back nor says nothing loads.
TEST_F(ThreadedWebPageTest, ALoadAskedForIsWhatTheMainThreadReadsUntilTheEngineBeginsIt) {
    runEngine();
    enginePage->address = "https://old.example/";
    pageObserver->pageLoadChanged(WebPageObserver::LoadEvent::finished);
    // The old page's finish is still waiting on the main queue when the new load is asked for.
    page->load("https://new.example/");
    EXPECT_EQ(page->url(), "https://new.example/");
    EXPECT_TRUE(page->isLoading());
    runMain();
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"finished https://new.example/ loading"}));

    page->reload();
    // Running the engine begins the reload, so the finish that follows can set loading to false.
    runEngine();
    enginePage->loading = false;
    pageObserver->pageLoadChanged(WebPageObserver::LoadEvent::finished);
    runMain();
    EXPECT_FALSE(page->isLoading()) << "once begun, the engine's word stands";
}

TEST_F(ThreadedWebPageTest, AnswersComeOnTheMainQueueNeverInsideTheCall) {
    std::vector<std::string> answers;
    page->evaluateJavaScript("1", [&](std::optional<std::string> value, std::string) { answers.push_back(*value); });
    page->allCookies([&](std::vector<HttpCookie> cookies) { answers.push_back("cookie " + cookies.front().name); });
    page->setCookie(HttpCookie(), [&] { answers.push_back("set"); });
    page->removeAllCookies([&] { answers.push_back("removed"); });
    // With no completion the script still runs but adds no answer, giving four answers for five
    // calls.
    page->evaluateJavaScript("2", {});
    runEngine();
    EXPECT_TRUE(answers.empty()) << "answered on the engine's thread";
    runMain();
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "cookie a", "set", "removed"}));
    // Cookie calls leave nothing in calls, so only the two scripts show.
    EXPECT_EQ(calls, (std::vector<std::string>{"script 1", "script 2"}));
}

// The engine's decision is taken on its own thread, whoever answers it.
TEST_F(ThreadedWebPageTest, APolicyQuestionIsAnsweredOnTheEnginesThreadAndRefusedOnceThePageIsGone) {
    runEngine();
    std::vector<std::string> decisions;
    const auto record = [&](bool allow) { decisions.push_back(allow ? "allowed" : "refused"); };
    // Asked as the engine's thread would ask; HeardObserver allows each question once it hears it
    // on the main queue.
    pageObserver->pageDecidePolicy(navigationTo("https://a.example/"), record);
    pageObserver->pageDecidePolicy(navigationTo("https://b.example/"), record);
    runMain();
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"decide https://a.example/", "decide https://b.example/"}));
    EXPECT_TRUE(decisions.empty()) << "decided on the main thread";
    // The allow from the main thread waits for the engine queue before it reaches record.
    runEngine();
    EXPECT_EQ(decisions, (std::vector<std::string>{"allowed", "allowed"}));

    // A third question and a title change are still queued on the main queue when the page is
    // reset. Neither is heard, and the pending question is refused rather than left open.
    pageObserver->pageDecidePolicy(navigationTo("https://c.example/"), record);
    pageObserver->pageTitleChanged();
    page.reset();
    runMain();
    runEngine();
    EXPECT_EQ(observer.heard.size(), 2u) << "a page gone tells nobody";
    EXPECT_EQ(decisions.back(), "refused");
}

// The engine's frames come faster than they are read: one picture is made
// for several, and only a changed one is told. A picture read again asks
// for a fresh one, which is told only when it differs.
TEST_F(ThreadedWebPageTest, APictureIsMadeOnceForSeveralFramesAndToldOnlyWhenItChanged) {
    runEngine();
    // Before any frame, paint gives an empty picture of width 0.
    EXPECT_EQ(page->paint().width, 0) << "no picture yet";
    enginePage->picture = pictureOf(10);
    // Two frames posted before the engine runs collapse into one paint.
    pageObserver->pageNeedsDisplay();
    pageObserver->pageNeedsDisplay();
    runEngine();
    EXPECT_EQ(enginePage->paints, 1) << "one picture for the frames and the read";
    runMain();
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"picture"}));
    // The main thread reads the picture already made; this read does not wait for the engine.
    EXPECT_EQ(page->paint().bytes, pictureOf(10).bytes);

    // Read again: a fresh one is made; the same picture is not told.
    EXPECT_EQ(page->paint().bytes, pictureOf(10).bytes);
    // The read posted a fresh paint; the picture is the same, so nothing new is heard.
    runEngine();
    EXPECT_EQ(enginePage->paints, 2);
    runMain();
    EXPECT_EQ(observer.heard.size(), 1u);

    // The page changed with nobody told (hidden, say): the next read finds out.
    enginePage->picture = pictureOf(20);
    // This read still gives the old picture and posts a fresh paint, whose changed bytes are told
    // and then returned by the next read.
    EXPECT_EQ(page->paint().bytes, pictureOf(10).bytes);
    runEngine();
    runMain();
    EXPECT_EQ(observer.heard.size(), 2u);
    EXPECT_EQ(page->paint().bytes, pictureOf(20).bytes);
}

// Frames made while the picture was hidden were never told: shown again,
// the page makes a picture at once.
TEST_F(ThreadedWebPageTest, APictureShownAgainIsMadeAtOnce) {
    runEngine();
    page->setPictureShown(false);
    runEngine();
    enginePage->picture = pictureOf(30);
    // The picture is set while hidden, with no frame sent; showing again paints at once and tells
    // of one picture.
    page->setPictureShown(true);
    runEngine();
    runMain();
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden", "shown"}));
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"picture"}));
    EXPECT_EQ(page->paint().bytes, pictureOf(30).bytes);
}

// The engine's thread outlives every context: once the queue's owner closes
// the link, what the engine sends is dropped.
TEST_F(ThreadedWebPageTest, NothingReachesAClosedMainQueue) {
    runEngine();
    // The link is closed from the main side, but the engine queue still runs after it.
    link->close();
    pageObserver->pageTitleChanged();
    std::optional<std::string> answer;
    // The engine still answers, but with the link closed the answer is dropped, so the completion
    // never runs.
    page->evaluateJavaScript("1", [&](std::optional<std::string> value, std::string) { answer = value; });
    runEngine();
    // Nothing was posted to the main queue at all, not just left unrun.
    EXPECT_EQ(context().mainQueue().pendingCount(), 0u);
    runMain();
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace tallowmere::platform
