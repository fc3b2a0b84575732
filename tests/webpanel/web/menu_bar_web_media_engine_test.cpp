#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "localization/product_identity.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/status_item.h"
#include "webpanel/menu_bar_web_page_scripts.h"
#include "webpanel/menu_bar_web_panel.h"
#include "webpanel/web/menu_bar_web_engine_fixture.h"

namespace tallowmere {
namespace {

using platform::ScreenPoint;
using platform::UserDefaults;
using testing::letPageTimePass;
using testing::waitUntil;

// Stands between the web view and the controller and counts the media
// reports and the playback refusals that pass, whatever their token.
class CountingDelegate : public platform::WebViewNavigationDelegate {
public:
    explicit CountingDelegate(std::weak_ptr<MenuBarWebController> controller) : controller_(std::move(controller)) {}
    int mediaMessages = 0;
    int playbackErrors = 0;
    int pausedReports = 0;

    void webViewDidStartNavigation(platform::WebView& view) override {
        if (auto c = controller_.lock()) c->webViewDidStartNavigation(view);
    }
    void webViewDidFinishNavigation(platform::WebView& view) override {
        if (auto c = controller_.lock()) c->webViewDidFinishNavigation(view);
    }
    void webViewDidReceiveScriptMessage(platform::WebView& view, const platform::WebScriptMessage& message) override {
        if (message.handlerName == "menuBarWebMedia") {
            ++mediaMessages;
            if (message.bodyJSON.find("\"playbackError\"") != std::string::npos) ++playbackErrors;
            const auto body = nlohmann::json::parse(message.bodyJSON, nullptr, false);
            if (body.is_object() && body.value("playing", true) == false) ++pausedReports;
        }
        if (auto c = controller_.lock()) c->webViewDidReceiveScriptMessage(view, message);
    }

private:
    std::weak_ptr<MenuBarWebController> controller_;
};

class MenuBarWebMediaEngineTest : public testing::MenuBarWebPanelEngineTest {
protected:
    void SetUp() override {
        MenuBarWebPanelEngineTest::SetUp();
        ASSERT_TRUE(otherOrigin.isRunning()) << otherOrigin.failure();
        mouse.moveTo({900, 880});
    }

    std::string mediaPage() { return server.url("/media.html?child=" + otherOrigin.url("")); }

    // The media page presented, its own play refused, its media reported.
    void presentMediaPage() {
        controller().installStatusItems();
        controller().present(*platform::Url::parse(mediaPage()), false);
        ASSERT_TRUE(waitUntil([&] { return pageFinished("/media.html"); }));
        ASSERT_TRUE(waitUntil([&] { return evaluate("window.playResult") != "null"; }));
        ASSERT_TRUE(waitUntil([&] { return controller().hasWebMedia(); })) << "no media report";
        ASSERT_TRUE(waitUntil([&] { return evaluate("window.childAnswers.includes('ready')") == "true"; }));
    }

    // Where the page's player is on the screen.
    ScreenPoint player() {
        const auto frame = controller().panel()->frame();
        return {frame.minX() + 60, frame.maxY() - 52 - 30};
    }

    // The person clicks the player and the video plays.
    void clickToPlay() {
        mouse.click(player());
        ASSERT_TRUE(waitUntil([&] { return evaluate("window.clickPlayResult || null") == "\"played\""; }));
        ASSERT_TRUE(waitUntil([&] { return controller().isWebMediaPlaying(); })) << "the playing page was not reported";
    }

    // The page's own clock, in seconds.
    double pageSeconds() { return std::stod(evaluate("performance.now()")) / 1000; }
    double videoTime() { return std::stod(evaluate("document.getElementById('video').currentTime")); }
    bool videoPlaying() { return evaluate("!document.getElementById('video').paused") == "true"; }
    // No seek in flight and a frame to show: the engine's player has landed.
    bool videoSettled() {
        return evaluate("(() => { const v = document.getElementById('video'); "
                        "return !v.seeking && v.readyState >= 2; })()") == "true";
    }
    // What a failed wait on the video saw, for the failure's message.
    std::string videoState() {
        return evaluate("(() => { const v = document.getElementById('video'); return JSON.stringify({time: "
                        "v.currentTime, seeking: v.seeking, readyState: v.readyState, paused: v.paused, "
                        "landedAt: window.landedAt}); })()");
    }

    static std::string brand(const char* chinese, const char* foreign) {
        return ProductIdentity::localizedBrand(chinese, foreign);
    }

    testing::LocalWebServer otherOrigin{testing::testPagesFolder()};
};

TEST_F(MenuBarWebMediaEngineTest, PlaybackWaitsForATouchInThePageAndReachesItsFrames) {
    presentMediaPage();
    EXPECT_EQ(evaluate("window.playResult"), "\"NotAllowedError: Playback requires a user action.\"");
    EXPECT_FALSE(videoPlaying());
    EXPECT_TRUE(controller().playbackStatusItem()->isVisible());
    EXPECT_FALSE(controller().playbackStatusButton()->showsPause());
    evaluate("askChild('play')");
    ASSERT_TRUE(waitUntil([&] { return evaluate("window.childAnswers.length") == "2"; }));
    EXPECT_EQ(evaluate("window.childAnswers[1]"), "\"NotAllowedError\"") << "the child frame played untouched";

    clickToPlay();
    EXPECT_FALSE(controller().pauseMediaWhenPanelAppears()) << "the touch was not taken as the person's intent";
    EXPECT_TRUE(controller().playbackStatusButton()->showsPause());
    evaluate("askChild('play')");
    ASSERT_TRUE(waitUntil([&] { return evaluate("window.childAnswers.length") == "3"; }));
    EXPECT_EQ(evaluate("window.childAnswers[2]"), "\"played\"") << "the cross-origin frame was not allowed";

    // Presenting again starts paused, whatever played.
    controller().present(*platform::Url::parse(mediaPage()), false);
    ASSERT_TRUE(waitUntil([&] { return !videoPlaying(); }));
    EXPECT_FALSE(controller().wantsWebMediaPlaying());
}

TEST_F(MenuBarWebMediaEngineTest, TheStateFollowsThePageUntilItsMediaIsGone) {
    auto counter = std::make_shared<CountingDelegate>(controller().weak_from_this());
    presentMediaPage();
    controller().webView()->setNavigationDelegate(counter);
    clickToPlay();
    // For a second after the panel appeared paused, reports of playing do
    // not set the intent; from then on they do.
    advance(0.9);
    const int seen = counter->mediaMessages;
    ASSERT_TRUE(waitUntil([&] { return counter->mediaMessages > seen; }));
    EXPECT_FALSE(controller().wantsWebMediaPlaying()) << "a report inside the second set the intent";
    advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return controller().wantsWebMediaPlaying(); })) << "reports after the deadline";

    const std::string silent = brand("网页当前静音或音量为零", "Webpage is muted or volume is zero");
    const auto tooltip = [&] { return controller().playbackStatusButton()->toolTip(); };
    struct Step {
        const char* script;
        bool silent;
    } steps[] = {{"video.muted = true", true}, {"video.muted = false", false}, {"video.volume = 0", true},
                 {"video.volume = 1", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.script);
        evaluate(step.script);
        ASSERT_TRUE(waitUntil([&] { return controller().webAudioIsSilent() == step.silent; }));
        EXPECT_EQ(tooltip().find(silent) != std::string::npos, step.silent) << tooltip();
    }

    // Steady playback reports about once a second of the page's own time.
    // Counted over three seconds the video played: on a busy machine the
    // player stalls while the page's clock runs on, and a still video has
    // nothing new to report.
    const double from = pageSeconds();
    const double playedFrom = videoTime();
    counter->mediaMessages = 0;
    ASSERT_TRUE(waitUntil([&] { return videoTime() >= playedFrom + 3; }));
    const int reports = counter->mediaMessages;
    const double span = pageSeconds() - from;
    EXPECT_GE(reports, 2) << "in " << span << " s";
    EXPECT_LE(reports, span + 2) << "in " << span << " s";

    evaluate("video.pause()");
    ASSERT_TRUE(waitUntil([&] { return !controller().isWebMediaPlaying(); }));
    EXPECT_FALSE(controller().playbackStatusButton()->showsPause());
    EXPECT_FALSE(controller().wantsWebMediaPlaying());
    // Where the pause landed may still be reported on the page's next tick;
    // after that, two more ticks say nothing.
    letPageTimePass(*controller().webView(), 1.1);
    counter->mediaMessages = 0;
    letPageTimePass(*controller().webView(), 2.1);
    EXPECT_EQ(counter->mediaMessages, 0) << "a paused page kept reporting";

    auto slider = controller().playbackProgressSlider();
    EXPECT_FALSE(controller().playbackProgressBar()->isHidden());
    EXPECT_NEAR(slider->maxValue(), 30, 0.5);
    slider->setDoubleValue(12.34567);
    controller().seekWebMedia(*slider);
    ASSERT_TRUE(waitUntil([&] { return evaluate("video.currentTime.toFixed(3)") == "\"12.346\""; }));

    // A page without media: the item goes only once a probe confirms it.
    controller().webView()->load(*platform::Url::parse(server.url("/basic.html")));
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    advance(1.9);
    catchUp();
    EXPECT_TRUE(controller().playbackStatusItem()->isVisible()) << "gone before the confirmation";
    advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return !controller().hasWebMedia(); }));
    EXPECT_FALSE(controller().playbackStatusItem()->isVisible());
    EXPECT_TRUE(controller().playbackProgressBar()->isHidden());
    EXPECT_FALSE(UserDefaults::standard().boolean(MenuBarWebController::lastMediaAvailableKey));
}

TEST_F(MenuBarWebMediaEngineTest, QuickPlayPausePlayOnTheItemEndsPlaying) {
    presentMediaPage();
    // A video still loading: the pause cuts the first play short, which is
    // no refusal by the page.
    evaluate("video.load(); 0");
    for (int press = 0; press < 3; ++press) controller().toggleWebPlayback();
    ASSERT_TRUE(waitUntil([&] { return videoPlaying() && controller().isWebMediaPlaying(); }));
    // A refusal of the first play, if one came, would follow within moments.
    letPageTimePass(*controller().webView(), 0.5);
    EXPECT_TRUE(controller().wantsWebMediaPlaying()) << "the last press was play";
    EXPECT_FALSE(controller().webAudioNeedsInteraction()) << "the person was told to click the player";
    EXPECT_TRUE(controller().playbackStatusButton()->showsPause());
}

TEST_F(MenuBarWebMediaEngineTest, AFrameCannotForgeTheMediaReport) {
    presentMediaPage();
    const auto home = controller().currentHomeURL();
    evaluate("askChild('forge')");
    ASSERT_TRUE(waitUntil([&] { return evaluate("window.childAnswers.includes('forged')") == "true"; }));
    catchUp();
    EXPECT_EQ(controller().currentHomeURL(), home);
    EXPECT_FALSE(controller().isWebMediaPlaying());
    EXPECT_EQ(UserDefaults::standard().string(MenuBarWebController::lastURLKey), mediaPage());
}

TEST_F(MenuBarWebMediaEngineTest, HiddenMediaPlaysOnAndIsResumedWithinTheRecoveryWindow) {
    presentMediaPage();
    // Moved while paused, and played once there: the engine's player can lose
    // a seek that overlaps the start of playback and then stand still for good.
    evaluate("video.currentTime = 10");
    ASSERT_TRUE(waitUntil([&] { return videoSettled(); }));
    clickToPlay();
    advance(1.1);
    ASSERT_TRUE(waitUntil([&] { return controller().wantsWebMediaPlaying() && videoTime() > 10.1; }))
        << "the shown page did not play";

    // Read before the click: the place kept when the panel hides lies between
    // this and what the video shows once the click is handled.
    const double hiddenAt = videoTime();
    mouse.click({100, 300});
    ASSERT_FALSE(controller().isPanelPresented());
    EXPECT_TRUE(controller().hasBackgroundPlaybackTimer());
    ASSERT_TRUE(waitUntil([&] { return videoTime() > hiddenAt + 0.5; })) << "the hidden page stopped playing";

    // The system pauses it, behind where it hid: the timer brings it back there.
    evaluate("video.pause(); video.currentTime = 5");
    ASSERT_TRUE(waitUntil([&] { return !controller().isWebMediaPlaying() && videoSettled(); }));
    EXPECT_TRUE(controller().wantsWebMediaPlaying()) << "a pause inside the window dropped the intent";
    advance(2.0);
    // Until the page has reported the resumed play, a pause would read as that
    // play cut short rather than as the last word.
    ASSERT_TRUE(waitUntil([&] { return videoPlaying() && controller().isWebMediaPlaying(); })) << "not resumed";
    const double resumedAt = videoTime();
    EXPECT_GE(resumedAt, hiddenAt - 0.1) << "not rewound to where the panel hid";
    // A rewind the engine lost would leave it unpaused but standing still.
    ASSERT_TRUE(waitUntil([&] { return videoTime() > resumedAt + 0.25; })) << "the resumed video did not play on";

    // After the window a pause is the person's (or the page's) last word.
    advance(2.1);
    EXPECT_FALSE(controller().hasBackgroundPlaybackTimer());
    evaluate("video.pause()");
    ASSERT_TRUE(waitUntil([&] { return !controller().isWebMediaPlaying(); }));
    catchUp();
    EXPECT_FALSE(controller().wantsWebMediaPlaying());
    EXPECT_FALSE(UserDefaults::standard().boolean(MenuBarWebController::lastMediaPlayingKey));
}

TEST_F(MenuBarWebMediaEngineTest, ThePlaybackItemPlaysTheLastPageWithoutShowingThePanel) {
    auto& defaults = UserDefaults::standard();
    defaults.set(MenuBarWebController::lastURLKey, server.url("/media.html"));
    defaults.set(MenuBarWebController::lastMediaAvailableKey, true);
    controller().installStatusItems();
    ASSERT_TRUE(controller().playbackStatusItem()->isVisible());
    menuBar.click(*controller().playbackStatusItem());
    ASSERT_TRUE(controller().panel());
    EXPECT_FALSE(controller().isPanelPresented());
    EXPECT_EQ(controller().panel()->alphaValue(), 0);
    EXPECT_TRUE(controller().panel()->ignoresMouseEvents());
    ASSERT_TRUE(waitUntil([&] { return controller().isWebMediaPlaying(); })) << "the hidden page did not play";
    EXPECT_TRUE(videoPlaying());
    EXPECT_EQ(server.requestCount("/media.html"), 1);
    EXPECT_TRUE(controller().playbackStatusButton()->showsPause());

    // For four seconds from the load a pause does not drop the intent: the
    // recovery timer is still at work.
    EXPECT_TRUE(controller().hasBackgroundPlaybackTimer());
    advance(3.9);
    evaluate("video.pause()");
    ASSERT_TRUE(waitUntil([&] { return !controller().isWebMediaPlaying(); }));
    EXPECT_TRUE(controller().wantsWebMediaPlaying()) << "a pause inside the window dropped the intent";
    EXPECT_TRUE(controller().hasBackgroundPlaybackTimer());
    advance(0.1);
    EXPECT_FALSE(controller().hasBackgroundPlaybackTimer()) << "the window outlasted four seconds";
}

TEST_F(MenuBarWebMediaEngineTest, SkipAdFindsTheControlWhereverItIs) {
    const std::string checking = brand("正在检测", "Checking");
    struct Case {
        const char* name;
        std::string page;
        std::size_t answers;
        std::string title;
        const char* clicks;
    } cases[] = {
        {"a known control", "known", 1, brand("已点击跳过", "Skip requested"), "[\"Skip\"]"},
        {"a label in a shadow root", "shadow", 1, brand("已点击跳过", "Skip requested"), "[\"跳过广告 ›\"]"},
        {"a control in a cross-origin frame", "frame&child=" + otherOrigin.url(""), 2,
         brand("已点击跳过", "Skip requested"), "[\"child: Skip\"]"},
        {"a count-down", "countdown", 1, brand("暂不可跳过", "Not yet skippable"), "[]"},
        {"no ad", "none", 1, brand("未检测到广告", "No ad detected"), "[]"},
        {"no script to answer", "gone", 0, brand("请刷新后重试", "Reload and retry"), "[]"},
    };
    controller().installStatusItems();
    controller().present(*platform::Url::parse(server.url("/basic.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/basic.html"); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = server.url("/skip-ad.html?case=" + c.page);
        controller().webView()->load(*platform::Url::parse(url));
        ASSERT_TRUE(waitUntil([&] {
            return !controller().webView()->isLoading() && controller().webView()->url()->string() == url;
        }));
        ASSERT_TRUE(waitUntil([&] { return evaluate("window.ready === true") == "true"; }));
        controller().skipWebAd();
        EXPECT_EQ(controller().skipAdButton()->title(), checking);
        if (c.answers == 0) {
            catchUp();
        } else {
            ASSERT_TRUE(waitUntil([&] { return controller().skipAdResults().size() >= c.answers; }));
        }
        const auto clicks = nlohmann::json::parse(c.clicks);
        ASSERT_TRUE(waitUntil([&] { return nlohmann::json::parse(evaluate("window.clicks")) == clicks; }))
            << evaluate("window.clicks");
        advance(0.8);
        EXPECT_EQ(controller().skipAdButton()->title(), c.title);
        EXPECT_EQ(controller().skipAdButton()->toolTip(), c.title);
        advance(2.5);
        EXPECT_EQ(controller().skipAdButton()->title(), brand("跳过广告", "Skip Ad"));
    }

    // Of two quick requests only the second counts.
    controller().skipWebAd();
    const auto first = controller().skipAdRequest();
    advance(0.4);
    controller().skipWebAd();
    EXPECT_NE(controller().skipAdRequest(), first);
    advance(0.4);
    EXPECT_EQ(controller().skipAdButton()->title(), checking) << "the first request's answer was shown";
    advance(0.4);
    EXPECT_EQ(controller().skipAdButton()->title(), brand("请刷新后重试", "Reload and retry"));
    advance(2.1);
    EXPECT_EQ(controller().skipAdButton()->title(), brand("请刷新后重试", "Reload and retry"))
        << "the first request's reset changed the second's answer";
    advance(0.4);
    EXPECT_EQ(controller().skipAdButton()->title(), brand("跳过广告", "Skip Ad"));
}

// Every frame answers on its own; the button tells the most useful answer.
TEST_F(MenuBarWebMediaEngineTest, MixedSkipAnswersFromSeveralFramesShowTheStrongest) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::string title;
    } cases[] = {
        {"one frame clicked", {"unavailable", "error", "waiting", "clicked"}, brand("已点击跳过", "Skip requested")},
        {"one frame counts down", {"error", "waiting", "unavailable"}, brand("暂不可跳过", "Not yet skippable")},
        {"one frame failed", {"unavailable", "error"}, brand("请刷新后重试", "Reload and retry")},
    };
    controller().installStatusItems();
    // A page whose own skip script is gone: the frames' answers are posted here.
    const auto url = server.url("/skip-ad.html?case=gone");
    controller().present(*platform::Url::parse(url), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/skip-ad.html"); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller().skipWebAd();
        const std::string request = controller().skipAdRequest().value_or("");
        for (const auto& answer : c.answers) {
            evaluate("window.webkit.messageHandlers.menuBarWebAdSkip.postMessage({request: '" + request +
                     "', status: '" + answer + "'}); 0");
        }
        ASSERT_TRUE(waitUntil([&] {
            const auto& results = controller().skipAdResults();
            return std::all_of(c.answers.begin(), c.answers.end(),
                               [&](const std::string& answer) { return results.contains(answer); });
        }));
        advance(0.8);
        EXPECT_EQ(controller().skipAdButton()->title(), c.title);
        advance(2.5);
    }
}

// Resumed with rewinding, a paused video jumps back to where the panel hid
// only when it fell more than two seconds behind.
TEST_F(MenuBarWebMediaEngineTest, TheResumeJumpsBackOnlyFromMoreThanTwoSecondsBehind) {
    struct Case {
        const char* name;
        double pausedAt;
        bool rewound;
    } cases[] = {
        {"1.5 s behind: plays on from there", 8.5, false},
        {"2 s behind: plays on from there", 8, false},
        {"2.5 s behind: back to the checkpoint", 7.5, true},
    };
    presentMediaPage();
    // Touched once, so the shown panel lets the resumed plays go on.
    clickToPlay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        evaluate("video.pause(); video.currentTime = " + std::to_string(c.pausedAt) +
                 "; window.__tallowmereBackgroundCheckpoint = {media: video, time: 10, url: location.href}; 0");
        ASSERT_TRUE(waitUntil(
            [&] { return !videoPlaying() && std::abs(videoTime() - c.pausedAt) < 0.01 && videoSettled(); }));
        evaluate(MenuBarWebPageScripts::resume(true, "test"));
        const double resumedAt = videoTime();
        if (c.rewound) {
            EXPECT_GE(resumedAt, 10);
        } else {
            EXPECT_LT(resumedAt, 9.5);
        }
        ASSERT_TRUE(waitUntil([&] { return videoTime() > resumedAt + 0.25; }))
            << "the resumed video stood still: " << videoState();
    }
}

// A resume that meets a seek in flight plays once it lands, and a pause
// that comes before then calls that play off.
TEST_F(MenuBarWebMediaEngineTest, AResumeDuringASeekPlaysWhenItLandsUnlessPausedSince) {
    auto counter = std::make_shared<CountingDelegate>(controller().weak_from_this());
    presentMediaPage();
    controller().webView()->setNavigationDelegate(counter);
    clickToPlay();
    const std::string resume = MenuBarWebPageScripts::resume(false, "test");
    const auto pauseAndSettle = [&] {
        evaluate(MenuBarWebPageScripts::pause());
        return waitUntil([&] { return !videoPlaying() && videoSettled(); });
    };
    // The engine loses only some overlapped seeks: a few of them.
    for (const double to : {7.0, 12.0, 3.0, 20.0}) {
        SCOPED_TRACE(to);
        ASSERT_TRUE(pauseAndSettle());
        ASSERT_EQ(evaluate("video.currentTime = " + std::to_string(to) + "; " + resume + " video.seeking"), "true");
        ASSERT_TRUE(waitUntil([&] { return videoTime() > to + 0.25; })) << "the resumed video stood still";
    }

    ASSERT_TRUE(pauseAndSettle());
    // Listened for before the resume's own listener: once it has heard the
    // seek land, the resume has played or let it be.
    ASSERT_EQ(evaluate("window.seekLanded = false; video.addEventListener('seeked', () => { seekLanded = true; },"
                       " {once: true}); video.currentTime = 3; " +
                       resume + MenuBarWebPageScripts::pause() + " video.seeking"),
              "true");
    ASSERT_TRUE(waitUntil([&] { return evaluate("seekLanded") == "true" && videoSettled(); }));
    EXPECT_FALSE(videoPlaying()) << "the play came after the pause";
    EXPECT_EQ(counter->playbackErrors, 0) << "the called-off play was reported as refused";
}

// A move of the playback bar that waits for another to land is dropped
// when the page loads a new source: it was meant for the old one.
TEST_F(MenuBarWebMediaEngineTest, AWaitingMoveIsDroppedWithTheSourceItWasFor) {
    presentMediaPage();
    ASSERT_TRUE(waitUntil([&] { return !videoPlaying() && videoSettled(); }));
    ASSERT_EQ(evaluate("video.currentTime = 5; " + MenuBarWebPageScripts::seek(20) + " video.seeking"), "true");
    evaluate("video.src = video.src; 0");
    ASSERT_TRUE(waitUntil([&] { return evaluate("video.readyState >= 1") == "true"; }));
    evaluate("video.currentTime = 3; 0");
    ASSERT_TRUE(waitUntil([&] { return videoSettled(); }));
    EXPECT_NEAR(videoTime(), 3, 0.01);
}

// A video that stands still, unpaused, after a move (of the playback bar or
// a resume's jump back) has landed and played (the engine's player can miss
// the end of a slow move) gets the move made again, three times at most. A
// rate of zero stands it still here.
TEST_F(MenuBarWebMediaEngineTest, AVideoStillAfterAMoveGetsTheMoveMadeAgainAFewTimes) {
    presentMediaPage();
    clickToPlay();
    ASSERT_TRUE(waitUntil([&] { return videoPlaying() && videoSettled(); }));
    evaluate("window.moves = 0; video.addEventListener('seeking', () => { moves++; }); video.playbackRate = 0; 0");
    evaluate(MenuBarWebPageScripts::seek(12));
    ASSERT_TRUE(waitUntil([&] { return evaluate("moves") == "4" && videoSettled(); })) << videoState();
    letPageTimePass(*controller().webView(), 2);
    EXPECT_EQ(evaluate("moves"), "4") << "moved again past the last try";
    EXPECT_TRUE(videoPlaying());
    EXPECT_NEAR(videoTime(), 12, 0.1);

    // A resume's jump back to where the panel hid is a move like any other.
    ASSERT_EQ(evaluate(MenuBarWebPageScripts::pause()), "\"paused\"");
    evaluate("video.currentTime = 7.5; 0");
    ASSERT_TRUE(waitUntil([&] { return !videoPlaying() && videoSettled(); })) << videoState();
    evaluate("moves = 0; window.__tallowmereBackgroundCheckpoint = {media: video, time: 10, url: location.href}; 0");
    evaluate(MenuBarWebPageScripts::resume(true, "test"));
    ASSERT_TRUE(waitUntil([&] { return evaluate("moves") == "4" && videoSettled(); })) << videoState();
    letPageTimePass(*controller().webView(), 2);
    EXPECT_EQ(evaluate("moves"), "4") << "moved again past the last try";
    EXPECT_TRUE(videoPlaying());
    EXPECT_NEAR(videoTime(), 10, 0.1);

    // Playing on, it is left alone: one move (a busy machine may yet stall
    // it once), where a guard that moved it regardless would make four.
    evaluate("video.playbackRate = 1; moves = 0; 0");
    evaluate(MenuBarWebPageScripts::seek(20));
    ASSERT_TRUE(waitUntil([&] { return videoTime() > 21.6; })) << videoState();
    EXPECT_LE(std::stoi(evaluate("moves")), 2);
}

// A drag on the playback bar moves the video at each of its steps: a playing
// video plays on from where the drag let go, without reading as paused on
// the way; a paused one, or one the panel pauses right after, stays paused.
TEST_F(MenuBarWebMediaEngineTest, DraggingThePlaybackBarPlaysOnFromWhereItLetGo) {
    auto counter = std::make_shared<CountingDelegate>(controller().weak_from_this());
    presentMediaPage();
    controller().webView()->setNavigationDelegate(counter);
    const auto slider = controller().playbackProgressSlider();
    const auto track = slider->convertToScreen(slider->bounds());
    const auto at = [&](double fraction) {
        const double inset = MenuBarWebSeekSlider::inset;
        return ScreenPoint{track.minX() + inset + fraction * (track.width() - 2 * inset), track.midY()};
    };
    // Registered before any move's own listener: once it has seen the last
    // move land, that move's listeners have run too.
    evaluate("video.onseeked = () => { window.landedAt = video.currentTime; }; 0");
    // A seek that starts while another is on its way can hang the engine's
    // player, page and all: a drag's moves wait for each other.
    evaluate("window.overlappingSeeks = 0; window.seekInFlight = false;"
             " video.addEventListener('seeking', () => { if (seekInFlight) overlappingSeeks++; seekInFlight = true; });"
             " video.addEventListener('seeked', () => { seekInFlight = false; }); 0");
    const auto landed = [&] {
        return std::abs(std::stod(evaluate("window.landedAt || -1")) - slider->doubleValue()) < 0.01 &&
               videoSettled();
    };

    // Early in playback, where the engine loses most of the seeks that
    // overlap it, and then a few more drags.
    clickToPlay();
    advance(1.1);
    ASSERT_TRUE(waitUntil([&] { return controller().wantsWebMediaPlaying(); }));
    counter->pausedReports = 0;
    for (const auto& [from, to] : {std::pair{0.2, 0.6}, {0.7, 0.3}, {0.1, 0.8}, {0.9, 0.4}}) {
        SCOPED_TRACE(to);
        mouse.drag(at(from), at(to), 6);
        const double letGo = slider->doubleValue();
        ASSERT_TRUE(waitUntil([&] {
            const double time = videoTime();
            return time > letGo + 0.25 && time < letGo + 5;
        })) << "the video stood still after the drag: " << videoState();
    }
    EXPECT_EQ(counter->pausedReports, 0) << "the play control showed the video paused during a drag";
    EXPECT_TRUE(controller().wantsWebMediaPlaying());
    EXPECT_EQ(evaluate("overlappingSeeks"), "0");

    // Paused by the page, which leaves playback allowed.
    evaluate("video.pause(); 0");
    ASSERT_TRUE(waitUntil([&] { return !controller().isWebMediaPlaying() && videoSettled(); }));
    mouse.drag(at(0.2), at(0.5), 6);
    ASSERT_TRUE(waitUntil(landed)) << videoState() << " for " << slider->doubleValue();
    EXPECT_FALSE(videoPlaying()) << "a paused video started playing";

    evaluate("video.play(); 0");
    ASSERT_TRUE(waitUntil([&] { return videoPlaying() && videoSettled(); }));
    mouse.drag(at(0.6), at(0.2), 6);
    evaluate(MenuBarWebPageScripts::pause());
    ASSERT_TRUE(waitUntil(landed)) << videoState() << " for " << slider->doubleValue();
    EXPECT_FALSE(videoPlaying()) << "the drag's play came after the pause";
    EXPECT_EQ(counter->playbackErrors, 0);

    // Let go at its end, a video that does not loop ends there.
    evaluate(MenuBarWebPageScripts::allowPlayback() + " video.loop = false; video.play(); 0");
    ASSERT_TRUE(waitUntil([&] { return videoPlaying() && videoSettled(); }));
    mouse.drag(at(0.5), at(1), 6);
    ASSERT_TRUE(waitUntil(landed)) << videoState() << " for " << slider->doubleValue();
    EXPECT_TRUE(waitUntil([&] { return evaluate("video.ended") == "true"; })) << "the video started over";
}

TEST_F(MenuBarWebMediaEngineTest, ThePointerShowsOverAPlayerThatHidesIt) {
    controller().installStatusItems();
    controller().present(*platform::Url::parse(server.url("/cursor.html")), false);
    ASSERT_TRUE(waitUntil([&] { return pageFinished("/cursor.html"); }));
    const auto frame = controller().panel()->frame();
    // Page points at zoom 0.6 under the 52 pt toolbar.
    const auto at = [&](double x, double y) { return ScreenPoint{frame.minX() + x * 0.6, frame.maxY() - 52 - y * 0.6}; };
    const auto inlineCursor = [&] {
        return evaluate("(() => { const s = document.getElementById('player').style; "
                        "return s.getPropertyValue('cursor') + ' ' + s.getPropertyPriority('cursor'); })()");
    };

    mouse.moveTo(at(200, 100));
    ASSERT_TRUE(waitUntil([&] { return inlineCursor() == "\"default important\""; })) << inlineCursor();
    mouse.moveTo(at(200, 220));
    ASSERT_TRUE(waitUntil([&] { return inlineCursor() == "\" \""; })) << "leaving the player kept the override";

    // A cursor the page sets itself after the override stays.
    mouse.moveTo(at(200, 100));
    ASSERT_TRUE(waitUntil([&] { return inlineCursor() == "\"default important\""; }));
    evaluate("document.getElementById('player').style.cursor = 'crosshair'");
    mouse.moveTo(at(200, 220));
    // The page hears the move after the panel's own listener has.
    ASSERT_TRUE(waitUntil([&] { return evaluate("window.lastMove && lastMove.y > 150") == "true"; }));
    EXPECT_EQ(inlineCursor(), "\"crosshair \"");
}

TEST_F(MenuBarWebMediaEngineTest, TheCompactLayoutFillsTheViewWithThePlayingVideoAndUndoesIt) {
    presentMediaPage();
    clickToPlay();
    ASSERT_TRUE(waitUntil([&] { return !controller().playbackProgressBar()->isHidden(); }));
    writePicture("panel-playing-video");

    EXPECT_EQ(evaluate("typeof window.__tallowbySetCompactMedia"), "\"undefined\"") << "installed by the panel";
    const std::string fills =
        "(() => { const r = document.getElementById('video').getBoundingClientRect(); "
        "return r.left === 0 && r.top === 0 && Math.abs(r.width - innerWidth) < 1 && "
        "Math.abs(r.height - innerHeight) < 1; })()";  // the 0.6 zoom leaves fractions
    EXPECT_EQ(evaluate(fills), "false");
    evaluate(std::string(MenuBarWebCompactLayout::script()));
    evaluate(MenuBarWebPageScripts::setCompactMedia(true));
    EXPECT_EQ(evaluate(fills), "true") << evaluate(
        "(() => { const v = document.getElementById('video'); const r = v.getBoundingClientRect(); "
        "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight, v.readyState, v.videoWidth, "
        "document.documentElement.className].join(' '); })()");
    EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('child')).visibility"), "\"hidden\"");
    evaluate(MenuBarWebPageScripts::setCompactMedia(false));
    EXPECT_EQ(evaluate(fills), "false");
    EXPECT_EQ(evaluate("document.querySelectorAll('[data-tlw-media-path],[data-tlw-media]').length + "
                       "document.documentElement.className"),
              "\"0\"");
}

}  // namespace
}  // namespace tallowmere
