// Also writes a picture a person can look at, under the build folder:
//   renderings/screen/screenshot_capture.png   a captured area, as saved
#include "screen/screenshot_controller.h"

#include <filesystem>

#include "platform/desktop/desktop.h"
#include "platform/desktop/hot_key_service.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/screen_capture_command.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/png.h"
#include "platform/system/command_table.h"
#include "platform/system/files.h"
#include "platform/system/locale.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/window.h"
#include "screen/screenshot_toast.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/scoped_time_zone.h"

namespace tallowmere::testing {
namespace {

namespace fs = std::filesystem;
using platform::Date;
using platform::HotKeyService;
using platform::ScreenRect;

// 2024-03-02 09:05:07 in Shanghai (UTC+8).
constexpr double marchSecondShanghai = 1709341507;

class ScreenshotControllerTest : public DesktopTest {
protected:
    // Each test starts with a Desktop folder, a clock fixed on one second, a hook counter, and an
    // active application whose window is on screen.
    ScreenshotControllerTest() {
        fs::create_directories(home() / "Desktop");
        // Every capture in a test falls in this same second, which is why repeated captures get
        // the _1 and _2 suffixes.
        clock().setNow(Date::fromTimeIntervalSince1970(marchSecondShanghai));
        // The hook runs once per accepted request, so hookRuns counts the requests that were
        // taken.
        controller().onWillCapture = [this] { ++hookRuns; };
        auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
        // The window spans x 80 to 580 and y 120 to 420. It overlaps the first test's dragged
        // area, so the saved pixels include part of it.
        editor->addWindow({.title = "Notes", .frame = {80, 120, 500, 300}});
        desktop().activate(*editor);
        desktop().windowServer().setScreenCaptureAllowed(true);
    }
    ScreenshotController& controller() { return ScreenshotController::shared(); }
    platform::Desktop& desktop() { return platform::Desktop::shared(); }

    // Starts a capture from the status menu's item and lets it run out.
    void captureFromMenu(std::optional<ScreenRect> area) {
        // This sets the area the simulated capture tool will return; std::nullopt stands for a
        // selection the user cancels.
        panels.dragScreenArea(area);
        auto item = platform::MenuItem::make("截图");
        controller().capture(*item);
        // The capture waits captureDelaySeconds before the tool starts. Running until idle then
        // lets the tool's end, the save and the copy finish.
        advance(ScreenshotController::captureDelaySeconds);
        runUntilIdle();
    }
    std::vector<std::string> desktopFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home() / "Desktop")) names.push_back(entry.path().filename());
        // Sorting keeps comparisons independent of the order in which the directory lists its
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool toastShown() {
        // The toast has no panel until its first show, hence the null check.
        auto panel = ScreenshotToast::shared().panel();
        return panel && panel->isVisible();
    }

    // File names use local time, so the zone is held for the fixture's whole life.
    ScopedTimeZone zone{"Asia/Shanghai"};
    int hookRuns = 0;
};

TEST_F(ScreenshotControllerTest, SavesTheDraggedAreaCopiesItAndSaysSo) {
    const ScreenRect area{60, 200, 320, 180};
    captureFromMenu(area);

    // There is exactly one file, named from the fixed second in Shanghai time.
    ASSERT_EQ(desktopFiles(), std::vector<std::string>{"tallowmeru_20240302090507.png"});
    const auto file = home() / "Desktop" / "tallowmeru_20240302090507.png";
    auto saved = platform::readPng(file);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const double scale = desktop().screens().primaryScreen()->backingScaleFactor();
    // This renders what the screen showed over the same area at the same scale, as the reference
    // for the saved pixels.
    auto expected = desktop().windowServer().captureScreenRect(area)->render(scale);
    ASSERT_TRUE(expected.ok());
    // At the built-in screen's scale of 2, 320 by 180 pt becomes 640 by 360 px.
    EXPECT_EQ(saved->pixelsWide(), 320 * scale);
    EXPECT_EQ(saved->pixelsHigh(), 180 * scale);
    EXPECT_TRUE(saved->pixels() == expected->pixels()) << "the file must hold exactly the dragged area as the screen showed it";
    fs::copy_file(file, tallowmere::testing::renderingsFolder("screen") / "screenshot_capture.png", fs::copy_options::overwrite_existing);

    auto copied = platform::Pasteboard::general().image();
    ASSERT_TRUE(copied);
    // The pasteboard image is rendered at scale 1 and compared pixel for pixel with the file read
    // back.
    auto copiedPixels = copied->render(1);
    ASSERT_TRUE(copiedPixels.ok());
    EXPECT_TRUE(copiedPixels->pixels() == saved->pixels()) << "the pasteboard holds the saved picture";
    ASSERT_TRUE(toastShown());
    // 280 is the wide panel the toast uses for any message but its default, so the message shown
    // here is not the bare default.
    EXPECT_EQ(ScreenshotToast::shared().panel()->frame().size.width, 280);
    EXPECT_EQ(hookRuns, 1);
    // The toast hides 0.7 s after showing: it is still up at 0.69 s and gone at 0.71 s.
    advance(0.69);
    EXPECT_TRUE(toastShown());
    advance(0.02);
    EXPECT_FALSE(toastShown());
    EXPECT_FALSE(controller().isRunning() || controller().isPending());
}

TEST_F(ScreenshotControllerTest, CapturesAtTheScaleOfTheScreenItLiesOn) {
    setup.addScreen({.frame = {1440, 0, 1280, 800}, .backingScaleFactor = 1, .isBuiltIn = false});
    // Each width follows the screen holding most of the area. 1500 to 1700 lies wholly on the
    // scale-1 screen. 1400 to 1600 has 160 of its 200 pt there. 1300 to 1500 has 140 pt on the
    // scale-2 screen, giving 400 px.
    captureFromMenu(ScreenRect{1500, 100, 200, 100});  // on the external screen
    captureFromMenu(ScreenRect{1400, 100, 200, 100});  // mostly on the external screen
    captureFromMenu(ScreenRect{1300, 100, 200, 100});  // mostly on the built-in one
    struct Case {
        const char* file;
        int width;
    } cases[] = {{"tallowmeru_20240302090507.png", 200},
                 {"tallowmeru_20240302090507_1.png", 200},
                 {"tallowmeru_20240302090507_2.png", 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto saved = platform::readPng(home() / "Desktop" / c.file);
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(saved->pixelsWide(), c.width);
    }
}

TEST_F(ScreenshotControllerTest, OneCaptureAtATime) {
    panels.dragScreenArea(ScreenRect{0, 0, 50, 50});
    // This request is accepted: the hook runs and a capture becomes pending.
    controller().requestCapture();
    advance(0.1);
    // This request is refused because the first one is still waiting, so the hook count stays at
    // one.
    controller().requestCapture();  // within 0.2 s
    // Requests while the tool is up: the tool itself asks as it starts, and
    // again on the program's next turn, before its end is handled.
    int askedWhileRunning = 0;
    // The tool is replaced with one that counts its runs and asks for a capture twice while
    // running, once directly and once from the main queue. It then runs the simulated tool.
    platform::CommandTable::shared().overrideCommand(
        ScreenshotController::captureTool, [&](platform::CommandCall& call) {
            ++askedWhileRunning;
            controller().requestCapture();
            context().mainQueue().async([&] { controller().requestCapture(); });
            return desktop().screenCapture().run(call);
        });
    // This brings the clock to 0.2 s after the first request, when the tool starts.
    advance(0.1);
    runUntilIdle();
    advance(1);
    EXPECT_EQ(askedWhileRunning, 1) << "one capture tool for three requests";
    EXPECT_EQ(hookRuns, 1) << "the hook runs for accepted requests only";
    EXPECT_EQ(desktopFiles().size(), 1u);
    // Idle again: the next request is taken.
    panels.dragScreenArea(std::nullopt);
    // Once idle, the request is taken at once. The hook runs at request time, before any delay.
    controller().requestCapture();
    EXPECT_EQ(hookRuns, 2);
}

TEST_F(ScreenshotControllerTest, NamedByLocalTimeWhateverTheLocaleAndCalendar) {
    struct Case {
        const char* zone;
        std::vector<std::string> languages;
        const char* expected;
    } cases[] = {
        {"Asia/Shanghai", {"zh-Hans-CN"}, "tallowmeru_20240302090507.png"},
        {"Asia/Shanghai", {"ar-SA"}, "tallowmeru_20240302090507.png"},       // other digits
        {"Asia/Shanghai", {"th-TH"}, "tallowmeru_20240302090507.png"},       // Buddhist years
        {"America/New_York", {"en-US"}, "tallowmeru_20240301200507.png"},  // the day before there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone + std::string(" ") + c.languages.front());
        ScopedTimeZone there(c.zone);
        // The expected names show that neither the digits nor the year numbering follow these
        // preferred languages.
        platform::Locale::shared().setPreferredLanguages(c.languages);
        // New York is 13 hours behind Shanghai at this instant, so the name reads 20:05:07 on the
        // previous local day.
        EXPECT_EQ(ScreenshotController::fileName(clock().now()), c.expected);
    }
}

TEST_F(ScreenshotControllerTest, CancellingWritesAndShowsNothing) {
    platform::Pasteboard::general().setString("before");
    captureFromMenu(std::nullopt);
    // The tool asked for an area once. An empty selection counts as a cancel, not an error, so no
    // alert appears.
    EXPECT_EQ(panels.screenAreaCount(), 1);
    EXPECT_TRUE(desktopFiles().empty()) << "no file, not even an empty one";
    EXPECT_FALSE(toastShown());
    EXPECT_EQ(platform::Pasteboard::general().string(), "before");
    EXPECT_EQ(alerts.count(), 0u);
    EXPECT_FALSE(controller().isRunning() || controller().isPending());
}

TEST_F(ScreenshotControllerTest, ASecondCaptureInTheSameSecondKeepsTheFirst) {
    captureFromMenu(ScreenRect{0, 0, 40, 40});
    // Each later capture in the same second takes the next free suffix instead of replacing the
    // file before it.
    captureFromMenu(ScreenRect{0, 0, 60, 60});
    captureFromMenu(ScreenRect{0, 0, 80, 80});
    EXPECT_EQ(desktopFiles(), (std::vector<std::string>{"tallowmeru_20240302090507.png",
                                                        "tallowmeru_20240302090507_1.png",
                                                        "tallowmeru_20240302090507_2.png"}));
    const double scale = desktop().screens().primaryScreen()->backingScaleFactor();
    // The first capture was 40 pt wide, so 80 px at scale 2 shows its content was kept.
    EXPECT_EQ(platform::readPng(home() / "Desktop" / "tallowmeru_20240302090507.png")->pixelsWide(), 40 * scale)
        << "the first capture is never written over";
}

TEST_F(ScreenshotControllerTest, ARefusingPasteboardKeepsTheFileAndNamesIt) {
    // Pasteboard writes fail, yet the file is still written. Its name goes into an alert instead
    // of a toast.
    platform::Pasteboard::general().setRefusesWrites(true);
    captureFromMenu(ScreenRect{0, 0, 40, 40});
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "截图已保存到桌面");
    EXPECT_EQ(alerts.last().informativeText, "未能复制到剪切板，文件名：tallowmeru_20240302090507.png");
    EXPECT_FALSE(toastShown());
    EXPECT_EQ(desktopFiles().size(), 1u);
}

TEST_F(ScreenshotControllerTest, AFreshHomeGetsItsDesktopFolderWhereTheUserDirsFileSays) {
    struct Case {
        const char* what;
        std::optional<std::string> userDirs;
        fs::path folder;
    } cases[] = {
        {"no user-dirs file", std::nullopt, home() / "Desktop"},
        {"the user-dirs file's desktop", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", home() / "桌面"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing both folders and the config on each pass makes the capture create the desktop
        // folder itself.
        fs::remove_all(home() / "Desktop");
        fs::remove_all(home() / "桌面");
        fs::remove_all(home() / ".config");
        // The user-dirs line points the desktop at a folder under $HOME other than Desktop, and
        // the capture must follow it.
        if (c.userDirs) {
            fs::create_directories(home() / ".config");
            ASSERT_TRUE(platform::Files::writeAtomically(home() / ".config" / "user-dirs.dirs", *c.userDirs));
        }
        captureFromMenu(ScreenRect{0, 0, 40, 40});
        EXPECT_TRUE(platform::readPng(c.folder / "tallowmeru_20240302090507.png").ok());
        EXPECT_EQ(alerts.count(), 0u);
    }
}

TEST_F(ScreenshotControllerTest, ADesktopFolderThatCannotBeMadeSaysSoAndStartsNothing) {
    fs::remove_all(home() / "Desktop");
    // A plain file holds the Desktop path, so the folder cannot be made there.
    ASSERT_TRUE(platform::Files::writeAtomically(home() / "Desktop", "a file where the folder should be"));
    captureFromMenu(ScreenRect{0, 0, 40, 40});
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "无法获取桌面位置");
    EXPECT_EQ(alerts.last().informativeText, "请检查桌面文件夹是否可用后重试。");
    // The tool was never asked for an area, so the folder is checked before the capture starts.
    EXPECT_EQ(panels.screenAreaCount(), 0);
    EXPECT_FALSE(controller().isPending());
}

TEST_F(ScreenshotControllerTest, AMissingToolShowsItsErrorAndGoesIdle) {
    // The tool now points at a path with no program behind it, so it cannot start.
    platform::CommandTable::shared().overrideCommand(ScreenshotController::captureTool, "/nonexistent/screencapture");
    captureFromMenu(ScreenRect{0, 0, 40, 40});
    EXPECT_EQ(alerts.count(), 1u);
    EXPECT_TRUE(desktopFiles().empty()) << "the held name is given back";
    // Both flags end clear, so a later request can be taken.
    EXPECT_FALSE(controller().isRunning() || controller().isPending());
}

TEST_F(ScreenshotControllerTest, HotKeyRegistersOnceAndCaptures) {
    auto& hotKeys = desktop().hotKeys();
    controller().registerShortcut();
    // The second call neither registers again nor adds a handler.
    controller().registerShortcut();
    EXPECT_EQ(hotKeys.registeredCount(), 1u);
    EXPECT_EQ(hotKeys.handlerCount(), 1u);
    panels.dragScreenArea(ScreenRect{0, 0, 40, 40});
    keyboard.press('a', platform::ModifierFlags{platform::ModifierFlags::command});
    runUntilIdle();
    EXPECT_TRUE(controller().isPending()) << "Command+A starts a capture";
    // 0.2 s on the clock is enough for the delayed start, because this test does not go through
    // captureFromMenu.
    advance(0.2);
    runUntilIdle();
    EXPECT_EQ(desktopFiles().size(), 1u);
}

TEST_F(ScreenshotControllerTest, AHotKeyTakenElsewhereIsReported) {
    // Key code 0 with the command modifier is taken by another application; this is the
    // combination the alert names as Command + A.
    desktop().hotKeys().reserveForOtherApplication(0, HotKeyService::cmdKey);
    controller().registerShortcut();
    // The alert is only counted after running until idle.
    runUntilIdle();
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "截图快捷键未能注册");
    EXPECT_EQ(alerts.last().informativeText, "Command + A 可能已被其他应用占用。仍可通过菜单或 Selvane 的截图按钮使用。");
    EXPECT_EQ(alerts.last().buttons, std::vector<std::string>{"好"});
    EXPECT_FALSE(controller().hasRegisteredShortcut());
}

TEST_F(ScreenshotControllerTest, TheHandlerTakesOnlyItsOwnKey) {
    const platform::HotKeyEvent ours{ScreenshotController::hotKeyIdentifier};
    // This event has our signature but number 2, so only the number differs.
    const platform::HotKeyEvent otherNumber{platform::HotKeyIdentifier{platform::fourCharCode("TBSC"), 2}};
    const platform::HotKeyEvent otherSignature{platform::HotKeyIdentifier{platform::fourCharCode("ABCD"), 1}};
    // This event is default-built and carries no identifier.
    const platform::HotKeyEvent noParameter{};
    struct Case {
        const char* name;
        const platform::HotKeyEvent* event;
        HotKeyService::Status status;
    } cases[] = {
        {"ours", &ours, HotKeyService::noErr},
        {"other number", &otherNumber, HotKeyService::eventNotHandledErr},
        {"other signature", &otherSignature, HotKeyService::eventNotHandledErr},
        {"no parameter", &noParameter, HotKeyService::eventNotHandledErr},
        {"no event", nullptr, HotKeyService::eventNotHandledErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every event but ours is declined with eventNotHandledErr, including a null pointer.
        EXPECT_EQ(ScreenshotController::handleHotKey(c.event), c.status);
    }
    EXPECT_EQ(ScreenshotController::hotKeyIdentifier.signature, 0x54425343u) << "'TBSC'";
    runUntilIdle();
    // Only the matching event started a capture, hence one pending capture and one hook run.
    EXPECT_TRUE(controller().isPending()) << "only the first case starts a capture";
    EXPECT_EQ(hookRuns, 1);
}

}  // namespace
}  // namespace tallowmere::testing
