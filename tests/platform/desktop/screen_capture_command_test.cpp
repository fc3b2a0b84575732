/*
 * Runs the simulated screencapture command through ProcessRunner against the fixture's desktop and
 * checks its exit status, standard error, the PNG written under the home folder, the sounds played
 * and the pasteboard. Interactive selection goes through the screen capture's chooseArea hook, and
 * the window server's screenPixels hook supplies the picture, so tests swap those hooks to cancel
 * a selection or make capture fail.
 */
#include "platform/desktop/screen_capture_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/desktop/pasteboard.h"
#include "platform/desktop/sound_output.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/png.h"
#include "platform/system/process_runner.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

namespace fs = std::filesystem;
using platform::ProcessRunner;
using platform::ScreenRect;

class ScreenCaptureCommandTest : public SimulatedDesktopTest {
protected:
    // A run that cannot start is recorded as a test failure and gives a default result, so callers
    // read status and standardError without checking.
    platform::ProcessResult capture(std::vector<std::string> arguments) {
        auto ran = ProcessRunner::run({platform::ScreenCaptureCommand::path, std::move(arguments)});
        EXPECT_TRUE(ran.ok());
        return ran.ok() ? *ran : platform::ProcessResult{};
    }
    fs::path file() const { return home() / "shot.png"; }
};

// Each bad argument list ends with status 1, its own message and the usage line.
TEST_F(ScreenCaptureCommandTest, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"-q", "a.png"}, "illegal option -- q"},
        {{"-i"}, "no file given"},
        {{"-t", "jpg", "a.png"}, "unsupported format jpg"},
        {{"-t"}, "option requires an argument -- t"},
        {{"a.png", "b.png"}, "too many files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto result = capture(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.standardError.find(c.error), std::string::npos) << result.standardError;
        EXPECT_NE(result.standardError.find("usage: screencapture"), std::string::npos);
    }
}

TEST_F(ScreenCaptureCommandTest, InteractiveTakesTheChosenAreaAndACancelIsNoError) {
    // The area's edges fall between points: x runs from 10.4 to 40.4, so the whole points covering
    // it are 10 to 41, 31 points wide, times the backing scale.
    std::optional<ScreenRect> answer = ScreenRect{10.4, 20, 30, 40.6};
    desktop.screenCapture().chooseArea = [&] { return answer; };
    EXPECT_EQ(capture({"-ix", file().string()}).status, 0);
    auto saved = platform::readPng(file());
    ASSERT_TRUE(saved.ok());
    const double scale = desktop.screens().primaryScreen()->backingScaleFactor();
    EXPECT_EQ(saved->pixelsWide(), 31 * scale) << "whole points covering the area";
    EXPECT_TRUE(desktop.sounds().played().empty()) << "-x is silent";

    fs::remove(file());
    // An empty answer is a cancelled selection: status 0 and no file.
    answer.reset();
    EXPECT_EQ(capture({"-i", file().string()}).status, 0);
    EXPECT_FALSE(fs::exists(file()));
    // With no chooseArea hook at all, the command also ends with status 0 and writes nothing.
    desktop.screenCapture().chooseArea = nullptr;  // nobody at the screen
    EXPECT_EQ(capture({"-i", file().string()}).status, 0);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(ScreenCaptureCommandTest, WithoutSelectionTakesThePrimaryScreen) {
    EXPECT_EQ(capture({file().string()}).status, 0);
    auto saved = platform::readPng(file());
    ASSERT_TRUE(saved.ok());
    const auto primary = desktop.screens().primaryScreen();
    // Without -i the picture is the whole primary screen, its width in points times the backing
    // scale, and without -x the "Grab" sound plays once.
    EXPECT_EQ(saved->pixelsWide(), primary->frame().width() * primary->backingScaleFactor());
    EXPECT_EQ(desktop.sounds().played(), std::vector<std::string>{"Grab"});

    // With -c and no file name, the picture goes to the pasteboard instead of a file.
    EXPECT_EQ(capture({"-cx"}).status, 0);
    EXPECT_TRUE(desktop.pasteboard().image()) << "-c puts the picture on the pasteboard";
}

// When the screens' picture cannot be had (a bitmap too big to make, say),
// the command says so and leaves no file and no sound.
TEST_F(ScreenCaptureCommandTest, APictureTheScreensCannotGiveIsAnErrorAndWritesNothing) {
    // The hook yields no bitmap for any rectangle, scale or flag, standing for a picture the
    // screens cannot give.
    desktop.windowServer().screenPixels = [](ScreenRect, double, bool) -> std::optional<platform::Bitmap> {
        return std::nullopt;
    };
    const auto result = capture({file().string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standardError.find("could not create image from rect"), std::string::npos)
        << result.standardError;
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(desktop.sounds().played().empty());
}

}  // namespace
}  // namespace tallowmere::testing
