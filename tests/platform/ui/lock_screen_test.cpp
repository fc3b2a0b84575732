/*
 * Desktop tests of the lock screen: it takes all input until someone signs in, covers windows and
 * the menu bar in snapshots, and draws a localized date and the account's full name. The fixture's
 * constructor sends every DesktopTrace line into trace, so tests can compare lock and unlock
 * events exactly. lock fetches the lock function from ScreenLockService and requires it to exist
 * and to return 0. fieldCentre derives the sign-in field's centre from the primary screen's frame
 * through the same signInFieldFrame the service provides.
 */
#include <gtest/gtest.h>

#include <langinfo.h>

#include <algorithm>
#include <filesystem>

#include "platform/desktop/desktop_trace.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/gfx/png.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/lock_screen_painter.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/system/locale.h"
#include "platform/system/user_account.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"
#include "support/pixel_matching.h"
#include "support/scoped_locale.h"
#include "support/scoped_time_zone.h"

namespace tallowmere::platform {
namespace {

// Written for a person to look at:
//   renderings/platform/lock_screen.png   the sign-in screen of a locked Mac

class LockScreenTest : public testing::DesktopTest {
protected:
    LockScreenTest() {
        // Each trace line is appended in order, and tests clear the vector before the lines they
        // compare.
        DesktopTrace::shared().onLine = [this](const std::string& line) { trace.push_back(line); };
    }
    void lock() {
        auto lockNow = ScreenLockService::shared().lockFunction();
        // A failed ASSERT inside a void helper returns only from lock, and the calling test goes
        // on from there.
        ASSERT_TRUE(lockNow);
        ASSERT_EQ((*lockNow)(), 0);
    }
    ScreenPoint fieldCentre() const {
        const auto field = ScreenLockService::signInFieldFrame(desktop.screens().primaryScreen()->frame());
        return {field.midX(), field.midY()};
    }

    std::vector<std::string> trace;
};

TEST_F(LockScreenTest, LockedScreenTakesEveryEventUntilThePersonSignsIn) {
    auto window = Window::make(ScreenRect{200, 200, 300, 200}, WindowStyleMask::titled);
    auto button = Button::make("OK");
    button->setFrame({20, 20, 120, 30});
    int pressed = 0;
    button->onAction = [&](Control&) { ++pressed; };
    window->setContentView(View::make());
    window->contentView()->addSubview(button);
    window->orderFront();
    // x 280 = 200 + 20 + 60: window origin plus button origin plus half the button's 120 width.
    const ScreenPoint onButton{280, 235};
    mouse.click(onButton);
    // This first click proves the point hits the button, so an unchanged count after locking can
    // only mean the lock held the click back.
    ASSERT_EQ(pressed, 1) << "the button is where the test clicks";

    lock();
    // The lock must trace exactly one line, with nothing else before or after it.
    EXPECT_EQ(trace, (std::vector<std::string>{"screen locked"}));
    mouse.click(onButton);
    keyboard.press(KeyCode::escape);
    keyboard.press('a');
    EXPECT_EQ(pressed, 1) << "nothing behind the sign-in screen is reached";
    EXPECT_TRUE(ScreenLockService::shared().isLocked()) << "only the password field or Return signs in";

    struct Case {
        const char* how;
        std::function<void()> signIn;
    } cases[] = {
        {"a click on the password field", [&] { mouse.click(fieldCentre()); }},
        {"Return", [&] { keyboard.press(KeyCode::returnKey); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The first case signs in, so the second has to lock again before its own sign-in.
        if (!ScreenLockService::shared().isLocked()) lock();
        // Clearing drops the "screen locked" line of a relock, leaving only the unlock line to
        // compare.
        trace.clear();
        c.signIn();
        EXPECT_FALSE(ScreenLockService::shared().isLocked());
        EXPECT_EQ(trace, (std::vector<std::string>{"screen unlocked"}));
    }
    mouse.click(onButton);
    EXPECT_EQ(pressed, 2) << "signed in, the program takes clicks again";
}

TEST_F(LockScreenTest, SnapshotShowsTheSignInScreenOverEverything) {
    auto window = Window::make(ScreenRect{200, 200, 300, 200}, WindowStyleMask::titled);
    window->setBackgroundColor(Color::sRGB(0, 1, 0));
    window->orderFront();
    lock();
    auto picture = ScreenSnapshot::render();
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_TRUE(writePng(*picture, tallowmere::testing::renderingsFolder("platform") / "lock_screen.png"));

    // The window spans y 200 to 400 counted from the 900-point screen's bottom, which is picture
    // rows 500 to 700 counted from the top; row 550 lies inside it.
    EXPECT_FALSE(testing::pixelNear(picture->pixel(300, 550), Color::sRGB(0, 1, 0))) << "the window shows through";
    EXPECT_FALSE(testing::pixelNear(picture->pixel(1000, 12), ScreenSnapshot::menuBarColor)) << "the menu bar shows through";
    const auto field = ScreenLockService::signInFieldFrame(desktop.screens().primaryScreen()->frame());
    // 900 minus the y turns the screen's bottom-up coordinate into the picture's top-down row; one
    // sample is 20 points inside the field's right edge and the other 20 points outside it.
    const Pixel inField = picture->pixel(static_cast<int>(field.maxX()) - 20, 900 - static_cast<int>(field.midY()));
    const Pixel beside = picture->pixel(static_cast<int>(field.maxX()) + 20, 900 - static_cast<int>(field.midY()));
    EXPECT_GT(inField.red, beside.red + 20) << "the password field is lighter than the screen around it";

    ScreenLockService::shared().unlock();
    auto unlocked = ScreenSnapshot::render();
    ASSERT_TRUE(unlocked);
    // The same green pixel comes back once unlocked, so the covering came from the lock and not
    // from the window.
    EXPECT_TRUE(testing::pixelNear(unlocked->pixel(300, 550), Color::sRGB(0, 1, 0)));
}

TEST_F(LockScreenTest, TheDateIsInThePersonsLanguageWholeAndTheNameIsTheAccounts) {
    // A fixed zone pins the instant set below to the same local day wherever the tests run.
    testing::ScopedTimeZone colombo("Asia/Colombo");
    // Sinhala's day and month names, as the system's own locale data spells them.
    testing::ScopedLocale sinhala("si_LK.UTF-8");
    ASSERT_TRUE(sinhala.apply()) << "the build makes si_LK.UTF-8 for the tests";
    // DAY_1 is Sunday in langinfo, so DAY_5 and MON_9 are the full names of Thursday and
    // September, read after apply so they are the Sinhala spellings.
    const std::string sinhalaDay = nl_langinfo(DAY_5), sinhalaMonth = nl_langinfo(MON_9);
    // Thursday 3 September 2026, noon: Sinhala's longest date of the year.
    clock().setNow(Date::fromTimeIntervalSince1970(1788417000));
    struct Case {
        const char* language;
        std::vector<std::string> inDate;
    } cases[] = {
        {"en-US", {"Thursday", "September 3"}},
        {"zh-CN", {"9月3日", "星期四"}},
        {"si-LK", {sinhalaDay, sinhalaMonth}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // en-US stays second as the fallback language.
        Locale::shared().setPreferredLanguages({c.language, "en-US"});
        RecordingCanvas canvas({1440, 900});
        LockScreenPainter::draw(canvas, desktop.screens().primaryScreen()->frame(), true);
        std::vector<std::string> drawn;
        for (const auto& text : canvas.operationsOf<RecordingCanvas::TextOp>()) drawn.push_back(text.text.text());
        // The first text containing the first expected part is taken as the date; the loop below
        // then requires every part in that same string, so the date is drawn whole rather than
        // split.
        const auto date = std::find_if(drawn.begin(), drawn.end(), [&](const std::string& text) {
            return text.find(c.inDate.front()) != std::string::npos;
        });
        ASSERT_NE(date, drawn.end()) << ::testing::PrintToString(drawn);
        for (const auto& part : c.inDate) EXPECT_NE(date->find(part), std::string::npos) << *date;
        // Exact equality with the account's full name, not a match on part of a text.
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), UserAccount::fullName()), drawn.end())
            << "the account's name, not its home folder's: " << ::testing::PrintToString(drawn);
    }
}

}  // namespace
}  // namespace tallowmere::platform
