/*
 * Drives MediaControlController against a simulated desktop with applications, audio hardware that
 * lists sound-producing processes, a now-playing service and a workspace. Tests enable monitoring,
 * change what the simulation reports and advance simulated time. They then read either the state
 * the controller pushed through onStateChanged, recorded in fixture fields, or its query methods.
 * Together they fix which process counts as the player, how sound and now-playing reports rank,
 * the hold after a click that keeps reports from undoing it, listener and timer bookkeeping, and
 * behaviour when the now-playing framework is missing.
 */
#include "menubar/media_control_controller.h"

#include <gtest/gtest.h>

#include "platform/desktop/audio_hardware.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/now_playing_service.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {
namespace {

using platform::ActivationPolicy;
using platform::NowPlayingService;

class MediaControlTest : public DesktopTest {
protected:
    // Registers a running simulated application. Helpers in the tests pass
    // ActivationPolicy::prohibited and a bundle path, while ordinary players leave the path empty.
    std::shared_ptr<platform::SimulatedApplication> addPlayer(const std::string& identifier, const std::string& name,
                                                              ActivationPolicy policy = ActivationPolicy::regular,
                                                              std::string bundlePath = {}) {
        return setup.addApplication(
            {.bundleIdentifier = identifier, .name = name, .bundlePath = bundlePath, .activationPolicy = policy});
    }
    // The controller made after the scene, as the program makes it on first use.
    MediaControlController& controller() {
        // Built lazily so each test arranges its scene first; tests call controller_.reset() so
        // the next call builds a new controller against the changed scene. The callback records
        // only whether an icon came, not which one.
        if (!controller_) {
            controller_ = std::make_shared<MediaControlController>();
            controller_->onStateChanged = [this](bool playing, std::optional<platform::Image> icon) {
                shownPlaying = playing;
                shownIcon = icon.has_value();
                ++stateChanges;
            };
        }
        return *controller_;
    }
    // A process starts producing sound.
    platform::AudioObjectID startSound(const platform::SimulatedApplication& app) {
        // Sound is made by adding an audio process object for the application's pid and marking
        // its output running; the returned object lets a test remove that process again.
        auto& audio = desktop.audio();
        const auto object = audio.addProcess(app.processIdentifier());
        audio.setRunningOutput(object, true);
        return object;
    }

    std::shared_ptr<MediaControlController> controller_;
    // Written by the state callback: the last playing flag, whether the last update carried an
    // icon, and how many updates came.
    bool shownPlaying = false;
    bool shownIcon = false;
    int stateChanges = 0;
};

TEST_F(MediaControlTest, APlayerThatStartsPlayingIsShownWithinAPoll) {
    auto netease = addPlayer("com.netease.163music", "网易云音乐");
    controller().setMonitoringEnabled(true);
    runUntilIdle();
    startSound(*netease);
    advance(0.25);
    EXPECT_TRUE(shownPlaying);
    EXPECT_TRUE(shownIcon);
    EXPECT_EQ(controller().currentPlayerBundleIdentifier(), "com.netease.163music");
    EXPECT_TRUE(controller().hasCurrentPlayer());
}

// The click flips the shown state at once, with exactly one callback, and sends command 2. A
// contrary report is then ignored for a while: at 1.4 s after the click the paused report has not
// undone it, and at 2.4 s it has. Previous and next then send 5 and 4, after the 2 already sent.
TEST_F(MediaControlTest, PlayPauseFlipsAtOnceAndReportsWithinTheHoldDoNotUndoIt) {
    auto netease = addPlayer("com.netease.163music", "网易云音乐");
    auto& nowPlaying = desktop.nowPlaying();
    nowPlaying.setNowPlayingApplication(netease->processIdentifier());
    nowPlaying.setPlaying(false);
    desktop.audio().setSystemVersion({14, 1, 0});  // reports decide the state
    controller().setMonitoringEnabled(true);
    advance(0.3);
    ASSERT_FALSE(shownPlaying);

    const int before = stateChanges;
    controller().perform(MediaControlAction::playPause);
    EXPECT_TRUE(shownPlaying) << "shown playing at once";
    EXPECT_EQ(stateChanges, before + 1);
    EXPECT_EQ(nowPlaying.commandsReceived(), std::vector<int>{2});
    // The player has not caught up: it still reports paused.
    nowPlaying.setPlaying(false);
    advance(1.4);
    EXPECT_TRUE(shownPlaying) << "a report within 1.5 s undid the click";
    advance(1.0);
    EXPECT_FALSE(shownPlaying) << "after the hold the report counts again";

    controller().perform(MediaControlAction::previous);
    controller().perform(MediaControlAction::next);
    EXPECT_EQ(nowPlaying.commandsReceived(), (std::vector<int>{2, 5, 4}));
}

// On systems that list the processes producing sound, a player still
// sounding while it pauses does not flip the button back within the hold.
TEST_F(MediaControlTest, SoundStillComingOutDoesNotUndoAPauseWithinTheHold) {
    auto netease = addPlayer("com.netease.163music", "网易云音乐");
    desktop.nowPlaying().setNowPlayingApplication(netease->processIdentifier());
    startSound(*netease);
    controller().setMonitoringEnabled(true);
    advance(0.3);
    ASSERT_TRUE(shownPlaying);

    controller().perform(MediaControlAction::playPause);
    EXPECT_FALSE(shownPlaying);
    advance(1.4);
    EXPECT_FALSE(shownPlaying) << "the sound undid the click within 1.5 s";
    advance(0.35);
    EXPECT_TRUE(shownPlaying) << "after the hold the sound counts again";
}

// Sound from the now-playing application's own process shows it playing even while the service
// reports not playing.
TEST_F(MediaControlTest, SoundComingOutOutranksAReportOfNotPlaying) {
    auto netease = addPlayer("com.netease.163music", "网易云音乐");
    desktop.nowPlaying().setNowPlayingApplication(netease->processIdentifier());
    desktop.nowPlaying().setPlaying(false);
    startSound(*netease);
    controller().setMonitoringEnabled(true);
    advance(0.5);
    EXPECT_TRUE(shownPlaying);
}

// A helper is attributed to a player when its identifier extends the player's with a further
// dot-separated part, or when its bundle lies inside the player's bundle. The third case shows
// that an identifier merely beginning with the player's, without the dot, is not enough.
TEST_F(MediaControlTest, AHelperProcessPlaysForThePlayerWhoseBundleHoldsIt) {
    struct Case {
        const char* name;
        std::string helperIdentifier;
        std::string helperPath;
        std::optional<std::string> player;
    };
    const Case cases[] = {
        {"identifier under the player's", "com.spotify.client.helper", "/Library/Helpers/Helper.app",
         "com.spotify.client"},
        {"bundle inside the player's", "com.other.renderer", "/Applications/Spotify.app/Contents/Frameworks/Helper.app",
         "com.spotify.client"},
        {"an identifier that only begins with the player's", "com.spotify.clientele", "/Library/Helpers/Other.app",
         std::nullopt},
    };
    // One player with a bundle path serves all cases. Helpers from earlier cases stay registered
    // but are silent once their audio process is removed.
    addPlayer("com.spotify.client", "Spotify", ActivationPolicy::regular, "/Applications/Spotify.app");
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto helper = addPlayer(testCase.helperIdentifier, "Helper " + testCase.helperIdentifier,
                                ActivationPolicy::prohibited, testCase.helperPath);
        // A new controller per case, and disabling at the end, keep one case's attribution and
        // listeners from carrying over.
        controller_.reset();
        controller().setMonitoringEnabled(true);
        const auto object = startSound(*helper);
        advance(0.25);
        EXPECT_EQ(controller().activeAudioPlayerBundleIdentifier(), testCase.player);
        desktop.audio().removeProcess(object);
        controller().setMonitoringEnabled(false);
    }
}

// Both ways the program could be chosen are tried at once: its own process produces sound, and the
// now-playing service names its pid and bundle identifier. A full second of polling must still
// leave no player and nothing shown playing.
TEST_F(MediaControlTest, TheProgramItselfIsNeverThePlayer) {
    controller().setMonitoringEnabled(true);
    startSound(desktop.currentApplication());
    // Even when the framework names it.
    desktop.nowPlaying().setNowPlayingApplication(desktop.currentProcessIdentifier());
    desktop.nowPlaying().setClient(platform::NowPlayingClient{platform::Desktop::currentBundleIdentifier, {}});
    advance(1.0);
    EXPECT_FALSE(controller().currentPlayerBundleIdentifier());
    EXPECT_FALSE(controller().activeAudioPlayerBundleIdentifier());
    EXPECT_FALSE(shownPlaying);
}

// Enabling twice must not duplicate anything. One process-list listener plus one output listener
// for each of the two audio processes makes the simulated hardware count 3, and the main queue
// holds one poll timer. Disabling removes all listeners at once, and after idling the timer is
// gone too.
TEST_F(MediaControlTest, EnablingTwiceKeepsOneOfEachAndDisablingRemovesAll) {
    auto netease = addPlayer("com.netease.163music", "网易云音乐");
    auto qq = addPlayer("com.tencent.QQMusicMac", "QQ音乐");
    desktop.audio().addProcess(netease->processIdentifier());
    desktop.audio().addProcess(qq->processIdentifier());
    controller().setMonitoringEnabled(true);
    controller().setMonitoringEnabled(true);
    runUntilIdle();
    EXPECT_TRUE(controller().hasAudioProcessListListener());
    EXPECT_EQ(controller().audioOutputListenerCount(), 2u);
    EXPECT_EQ(desktop.audio().listenerCount(), 3u) << "one list listener and one per process";
    const auto pending = context().mainQueue().pendingCount();
    EXPECT_EQ(pending, 1u) << "one poll timer";

    controller().setMonitoringEnabled(false);
    EXPECT_EQ(desktop.audio().listenerCount(), 0u);
    EXPECT_EQ(controller().audioOutputListenerCount(), 0u);
    EXPECT_FALSE(controller().isMonitoringEnabled());
    runUntilIdle();
    EXPECT_EQ(context().mainQueue().pendingCount(), 0u);

    // A refused registration is not kept; the next enable tries again.
    desktop.audio().setRefusesListeners(true);
    // While registration is refused, enabling leaves no listener recorded; the next enable after
    // refusals stop registers it.
    controller().setMonitoringEnabled(true);
    EXPECT_FALSE(controller().hasAudioProcessListListener());
    desktop.audio().setRefusesListeners(false);
    controller().setMonitoringEnabled(true);
    EXPECT_TRUE(controller().hasAudioProcessListListener());
}

TEST_F(MediaControlTest, BeforeAudioProcessesNoListenerIsRegistered) {
    // With 14.1.9 the controller registers no audio listener at all, yet still reports monitoring
    // as enabled.
    desktop.audio().setSystemVersion({14, 1, 9});
    controller().setMonitoringEnabled(true);
    EXPECT_FALSE(controller().hasAudioProcessListListener());
    EXPECT_EQ(desktop.audio().listenerCount(), 0u);
    EXPECT_TRUE(controller().isMonitoringEnabled());
}

// Covers both a missing framework and one present with every function unprovided, which the trace
// label names. Either way the three actions send no command, yet the shown state still ends up
// playing from a cleared false.
TEST_F(MediaControlTest, WithoutTheFrameworkOnlyTheFlipAndOpeningThePlayerWork) {
    for (const bool frameworkInstalled : {false, true}) {
        SCOPED_TRACE(frameworkInstalled ? "every function missing" : "no framework");
        desktop.nowPlaying().setInstalled(frameworkInstalled);
        for (const auto name : NowPlayingService::functionNames) desktop.nowPlaying().setProvided(name, false);
        // A new controller and a cleared shown flag per pass ensure the flip seen comes from this
        // pass.
        controller_.reset();
        shownPlaying = false;
        controller().perform(MediaControlAction::previous);
        controller().perform(MediaControlAction::playPause);
        controller().perform(MediaControlAction::next);
        EXPECT_TRUE(shownPlaying);
        EXPECT_TRUE(desktop.nowPlaying().commandsReceived().empty());
    }
    // With no running player, openPlayer opens the bundle of this installed but not running
    // application through the workspace, exactly once.
    auto qq = setup.addApplication({.bundleIdentifier = "com.tencent.QQMusicMac", .name = "QQ音乐", .running = false});
    controller().perform(MediaControlAction::openPlayer);
    ASSERT_EQ(desktop.workspace().openedApplications().size(), 1u);
    EXPECT_EQ(desktop.workspace().openedApplications()[0], qq->bundlePath());
}

// A sounding player stays current even though the now-playing service names a different one; the
// service's choice stays readable through mediaRemotePlayerBundleIdentifier.
TEST_F(MediaControlTest, AnActivePlayerIsNotReplacedByAnotherReportedOne) {
    auto netease = addPlayer("com.netease.163music", "网易云音乐");
    auto spotify = addPlayer("com.spotify.client", "Spotify");
    startSound(*netease);
    desktop.nowPlaying().setNowPlayingApplication(spotify->processIdentifier());
    controller().setMonitoringEnabled(true);
    advance(0.5);
    EXPECT_EQ(controller().currentPlayerBundleIdentifier(), "com.netease.163music");
    EXPECT_EQ(controller().mediaRemotePlayerBundleIdentifier(), "com.spotify.client");
}

class PlayerIconTest : public TallowmereTest {};

// Six known identifiers have bundled icons and other identifiers get none. Matching is exact, so
// an identifier with extra letters after a known one gets no icon.
TEST_F(PlayerIconTest, KnownPlayersHaveTheirBundledPictures) {
    for (const char* identifier : {"com.netease.163music", "com.tencent.QQMusicMac", "com.kugou.mac", "com.apple.Music",
                                   "com.bytedance.qishui.music", "com.luna.music"}) {
        SCOPED_TRACE(identifier);
        EXPECT_TRUE(MediaControlController::bundledPlayerIcon(identifier));
    }
    EXPECT_FALSE(MediaControlController::bundledPlayerIcon("com.spotify.client"));
    EXPECT_FALSE(MediaControlController::bundledPlayerIcon("com.apple.musicx")) << "Apple Music matches exactly";
}

}  // namespace
}  // namespace tallowmere::testing
