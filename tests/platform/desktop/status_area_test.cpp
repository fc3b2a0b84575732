// The status items with a menu bar on every screen: they live in the bar of
// the screen last pressed on, which a press on another screen changes
// before anything takes the press.
#include "platform/desktop/status_area.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/app_context.h"
#include "platform/runtime/notification_center.h"
#include "support/desktop/simulated_desktop_test.h"

namespace tallowmere::testing {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;
using platform::StatusArea;

class StatusAreaOnScreensTest : public SimulatedDesktopTest {};

TEST_F(StatusAreaOnScreensTest, TheItemsGoToTheMenuBarOfTheScreenPressedOn) {
    setup.addScreen({.frame = {-240, 900, 1920, 1080}, .isBuiltIn = false});
    auto& area = desktop.statusArea();
    const int clock = area.addOtherItem({"com.example.clock", "9:41", 40});
    int changes = 0;
    auto observer = platform::AppContext::current().notificationCenter().addObserver(
        StatusArea::didChangeNotification, nullptr, [&](const platform::Notification&) { ++changes; });
    const ScreenRect onPrimary{1440 - StatusArea::systemItemsWidth - 40, 900 - 24, 40, 24};
    const ScreenRect onUpper{1680 - StatusArea::systemItemsWidth - 40, 1980 - 24, 40, 24};
    struct Press {
        const char* where;
        ScreenPoint at;
        ScreenRect clock;
        int changes;
    } presses[] = {
        {"on the primary screen, where they are", {700, 400}, onPrimary, 0},
        {"on the upper screen's desktop", {700, 1400}, onUpper, 1},
        {"on its menu bar", {100, 1970}, onUpper, 1},
        {"back on the primary screen", {700, 400}, onPrimary, 2},
        {"outside every screen", {3000, 3000}, onPrimary, 2},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.where);
        mouse.click(press.at);
        EXPECT_EQ(area.frameOf(clock), press.clock);
        EXPECT_EQ(area.itemAt(press.clock.center()), clock);
        EXPECT_EQ(changes, press.changes) << "the items' windows were not told to move, or told for nothing";
    }
    // Only a press moves them: the pointer passing over the upper screen does not.
    mouse.moveTo({700, 1400});
    EXPECT_EQ(area.frameOf(clock), onPrimary);
    EXPECT_EQ(changes, 2);

    // The screen holding them unplugged, they are back on the primary; with
    // no screen left, in no bar.
    mouse.click({700, 1400});
    ASSERT_EQ(area.frameOf(clock), onUpper);
    desktop.screens().removeScreen(desktop.screens().screenContaining({700, 1400}));
    EXPECT_EQ(area.frameOf(clock), onPrimary);
    desktop.screens().removeScreen(desktop.screens().primaryScreen());
    EXPECT_TRUE(area.frameOf(clock).isEmpty());
    EXPECT_EQ(area.itemAt(onPrimary.center()), std::nullopt);
    platform::AppContext::current().notificationCenter().removeObserver(observer);
}

}  // namespace
}  // namespace tallowmere::testing
