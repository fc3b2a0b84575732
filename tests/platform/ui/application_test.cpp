/*
 * Drives the application object on the simulated desktop and checks what its delegate hears and
 * when. The recording delegate logs each callback as text, tagged with the Apple event that is
 * current at that moment. Through that log, the tests check the launch order, how URL-open and
 * reopen events nest, that termination is asked once or skipped, and how activation changes.
 * Activation policy, hiding and the current event are checked through the desktop and the
 * application.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/dock.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/ui/application.h"
#include "platform/ui/event_monitors.h"
#include "platform/ui/window.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Writes down what the application told it, with the Apple event current
// at the time.
class RecordingDelegate final : public ApplicationDelegate {
public:
    void applicationWillFinishLaunching() override { log.push_back("willFinishLaunching"); }
    void applicationDidFinishLaunching() override { log.push_back("didFinishLaunching"); }
    void applicationOpenURLs(const std::vector<std::string>& urls) override {
        for (const auto& url : urls) log.push_back("open " + url + eventName());
    }
    // Logs the call and answers false while a getURL event is current, and true otherwise.
    bool applicationShouldHandleReopen(bool) override {
        log.push_back("reopen" + eventName());
        return Application::shared().currentAppleEventID() != AppleEventID::getURL;
    }
    void applicationDidBecomeActive() override { log.push_back("didBecomeActive"); }
    void applicationDidResignActive() override { log.push_back("didResignActive"); }
    TerminateReply applicationShouldTerminate() override {
        log.push_back("shouldTerminate");
        return replyToQuit;
    }
    void applicationWillTerminate() override { log.push_back("willTerminate"); }

    std::vector<std::string> log;
    // Quitting proceeds by default; a test sets cancel to hold it up.
    TerminateReply replyToQuit = TerminateReply::now;

private:
    // Gives " (GURL)" or " (rapp)" for the two events of interest and an empty suffix for any
    // other, including no event.
    static std::string eventName() {
        auto id = Application::shared().currentAppleEventID();
        if (id == AppleEventID::getURL) return " (GURL)";
        if (id == AppleEventID::reopenApplication) return " (rapp)";
        return "";
    }
};

class ApplicationTest : public testing::DesktopTest {
protected:
    // The delegate is set before any test step, so the launch callbacks are logged too.
    void SetUp() override { application.setDelegate(delegate); }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ApplicationTest, URLsBeforeLaunchArriveAfterDidFinishLaunchingInsideAGetURLEvent) {
    application.receiveURLOpenEvent({"tallowmere-finder://terminal?directory=/tmp", "tallowmere-finder://copyPath"});
    // URLs that arrive before launch are held, and the delegate hears nothing until run.
    EXPECT_TRUE(delegate->log.empty());
    application.run();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching",
                                                       "open tallowmere-finder://terminal?directory=/tmp (GURL)",
                                                       "open tallowmere-finder://copyPath (GURL)"}));
    // No Apple event stays current once the URLs have been delivered.
    EXPECT_FALSE(application.currentAppleEventID());
}

TEST_F(ApplicationTest, URLOpenOfARunningProgramIsFollowedByAReopenInsideTheSameEvent) {
    application.finishLaunching();
    delegate->log.clear();
    application.receiveURLOpenEvent({"tallowmere-finder://newFile"});
    EXPECT_TRUE(application.receiveReopenEvent());
    // The delegate is asked about a reopen while the getURL event is still current, where it
    // answers false. The reopen event then asks again under "rapp", and there it answers true.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"open tallowmere-finder://newFile (GURL)", "reopen (GURL)",
                                                       "reopen (rapp)"}));
}

// The program's Dock tile opens it again: the reopen event, as the Dock sends it.
TEST_F(ApplicationTest, AClickOnItsDockTileIsAReopen) {
    // With a bottom Dock and the regular policy, the program gets a tile.
    desktop.screens().setDock({.edge = DockEdge::bottom, .size = 64});
    application.setActivationPolicy(ActivationPolicy::regular);
    application.finishLaunching();
    delegate->log.clear();
    const auto dock = desktop.dock().layout();
    ASSERT_TRUE(dock);
    const auto own = std::find_if(dock->applications.begin(), dock->applications.end(),
                                  [](const auto& app) { return app->isCurrentProcess(); });
    ASSERT_NE(own, dock->applications.end());
    // The tile's index is its entry's distance from the start of the Dock's application list.
    mouse.click(dock->tileFrame(static_cast<std::size_t>(own - dock->applications.begin())).center());
    EXPECT_EQ(delegate->log.back(), "reopen (rapp)");
}

TEST_F(ApplicationTest, TerminateTellsTheDelegateOnceAndStops) {
    application.finishLaunching();
    application.terminate();
    // The second terminate asks nothing further, and once terminated the program gets no more
    // URLs.
    application.terminate();
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "shouldTerminate"), 1);
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "willTerminate"), 1);
    EXPECT_EQ(application.state(), Application::State::terminated);
    application.receiveURLOpenEvent({"tallowmere-finder://late"});
    EXPECT_EQ(delegate->log.back(), "willTerminate");
}

// A person's quit may be held up by the delegate, and tried again; an end
// nobody is asked about (a signal's) is not held up.
TEST_F(ApplicationTest, APersonsQuitMayBeCancelledAndAnEndWithoutAskingMayNot) {
    application.finishLaunching();
    delegate->log.clear();
    delegate->replyToQuit = TerminateReply::cancel;
    application.terminate();
    EXPECT_EQ(delegate->log, std::vector<std::string>{"shouldTerminate"});
    EXPECT_TRUE(application.isRunning());

    // Ending without asking skips shouldTerminate, even though the delegate would cancel.
    application.terminateWithoutAsking();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldTerminate", "willTerminate"}));
    EXPECT_EQ(application.state(), Application::State::terminated);
}

TEST_F(ApplicationTest, ActivationPolicyIsTheDesktopsRecordOfTheProgram) {
    auto running = desktop.currentApplication().runningApplication();
    ASSERT_TRUE(running);
    for (auto policy : {ActivationPolicy::accessory, ActivationPolicy::regular, ActivationPolicy::prohibited}) {
        SCOPED_TRACE(static_cast<int>(policy));
        application.setActivationPolicy(policy);
        EXPECT_EQ(application.activationPolicy(), policy);
        // Each policy set on the application shows up in the desktop's running-application record.
        EXPECT_EQ(running->activationPolicy(), policy);
    }
}

TEST_F(ApplicationTest, ActivationFollowsTheFrontmostApplication) {
    application.activate(true);
    EXPECT_TRUE(application.isActive());
    EXPECT_EQ(desktop.frontmostApplication().get(), &desktop.currentApplication());
    delegate->log.clear();

    auto other = desktop.addApplication({.bundleIdentifier = "com.example.browser", .name = "Browser"});
    ASSERT_TRUE(other);
    (*other)->runningApplication()->activate({.ignoringOtherApps = true});
    EXPECT_FALSE(application.isActive());
    application.activate(true);
    EXPECT_TRUE(application.isActive());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"didResignActive", "didBecomeActive"}));
}

TEST_F(ApplicationTest, HideTakesTheWindowsAwayAndUnhideBringsThemBack) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    auto hiddenBefore = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    window->orderFront();
    application.hide();
    EXPECT_FALSE(window->isVisible());
    application.unhide();
    EXPECT_TRUE(window->isVisible());
    // The window never ordered front stays hidden after unhide; only windows visible at hide come
    // back.
    EXPECT_FALSE(hiddenBefore->isVisible());
}

TEST_F(ApplicationTest, CurrentEventIsSetWhileAnEventIsHandled) {
    auto window = Window::make(ScreenRect{100, 100, 400, 300}, WindowStyleMask::titled);
    window->orderFront();
    std::optional<EventType> seen;
    EventMonitors::shared().addLocalMonitor(eventMask(EventType::rightMouseUp), [&](const Event& event) {
        // Inside the monitor, currentEvent is the right-mouse-up being handled. Once handling ends
        // it is null again.
        if (auto* current = application.currentEvent()) seen = current->type;
        return std::optional<Event>(event);
    });
    desktop.post(Event::mouse(EventType::rightMouseDown, {200, 200}));
    desktop.post(Event::mouse(EventType::rightMouseUp, {200, 200}));
    EXPECT_EQ(seen, EventType::rightMouseUp);
    EXPECT_EQ(application.currentEvent(), nullptr);
}

}  // namespace
}  // namespace tallowmere::platform
