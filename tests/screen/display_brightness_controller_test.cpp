// Also writes pictures a person can look at, under the build folder:
//   renderings/screen/brightness_menu.png     the open submenu, three kinds of row
//   renderings/screen/brightness_dimmed.png   the second screen dimmed to 40 %
//   renderings/screen/brightness_credits.png  the credits with the whole licence
#include "screen/display_brightness_controller.h"

#include <filesystem>

#include "platform/desktop/display_identity.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_ddc_monitor.h"
#include "platform/runtime/sleeper.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/slider.h"
#include "platform/ui/window.h"
#include "screen/brightness_slider_row.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {
namespace {

using platform::DdcMonitorSpec;
using platform::SimulatedDdcMonitor;

// The built-in screen (display 1), a DDC monitor to its right (2) and a
// plain external screen above it (3), with the brightness submenu opened
// from the status menu as a person opens it.
class BrightnessControllerTest : public DesktopTest {
protected:
    // Adds screen 2 with a simulated DDC channel reading 70 of a maximum of 100, so it shows as 70
    // %. It also adds screen 3, which has no hardware channel and can only be dimmed in software.
    BrightnessControllerTest() {
        platform::ScreenSpec ddc;
        ddc.frame = {1440, 0, 1920, 1080};
        ddc.isBuiltIn = false;
        ddc.displayID = 2;
        ddc.localizedName = "DELL U2720Q";
        ddc.hardware.identity = platform::DisplayIdentity{0x10AC, 0x4321, 4242, "DELL U2720Q", ""};
        ddc.hardware.ddc = DdcMonitorSpec{.maximum = 100, .current = 70};
        platform::ScreenSpec plain;
        plain.frame = {0, 900, 1280, 720};
        plain.isBuiltIn = false;
        plain.displayID = 3;
        plain.localizedName = "Projector";
        (void)desktop.screens().addScreen(ddc);
        (void)desktop.screens().addScreen(plain);
        // Lets the screen additions settle before any test builds a menu.
        runUntilIdle();
    }

    DisplayBrightnessController& controller() { return DisplayBrightnessController::shared(); }
    // The simulated monitor behind screen 2; its transfer log is what writes() counts.
    std::shared_ptr<SimulatedDdcMonitor> monitor() { return desktop.screens().screen(2)->device()->monitor(); }

    // Opens the status menu's brightness submenu; `finish` lets the scan end.
    void openSubmenu(bool finish = true) {
        // Builds a fresh status menu and brightness item on every call. Opening the submenu starts
        // a scan, so a second call starts a second scan while the first may still be running.
        statusMenu = platform::Menu::make();
        brightnessItem = controller().makeMenuItem();
        statusMenu->addItem(brightnessItem);
        statusMenu->popUp(nullptr, platform::ScreenPoint{600, 876});
        // An ASSERT here only ends this helper, not the calling test.
        ASSERT_TRUE(platform::MenuTracker::shared().openSubmenu(*brightnessItem));
        if (finish) runUntilIdle();
    }
    BrightnessSliderRow& row(std::uint32_t id) {
        auto found = controller().row(id);
        EXPECT_TRUE(found) << "no row for display " << id;
        // A missing row fails the test but still returns display 1's row. fallbackRow holds that
        // shared pointer so the returned reference stays valid after the local goes away.
        return found ? *found : *(fallbackRow = controller().row(1));
    }
    // A person drags the slider to `percent`.
    void drag(std::uint32_t id, double percent) {
        row(id).slider().setDoubleValue(percent);
        // Setting the value fires nothing by itself; sendAction delivers it to the controller as a
        // drag would.
        row(id).slider().sendAction();
    }
    int writes() {
        int count = 0;
        // Only writes are counted, so reads made by scans add nothing; each match adds a bool,
        // which counts as 0 or 1.
        for (const auto& transfer : monitor()->transfers()) count += transfer.kind == SimulatedDdcMonitor::Transfer::Kind::write;
        return count;
    }

    std::shared_ptr<platform::Menu> statusMenu;
    std::shared_ptr<platform::MenuItem> brightnessItem;
    std::shared_ptr<BrightnessSliderRow> fallbackRow;
};

TEST_F(BrightnessControllerTest, EachScreenGetsTheRowItsHardwareAllows) {
    // The scan is left unfinished so every row can be seen in its waiting state.
    openSubmenu(false);
    for (std::uint32_t id : {1u, 2u, 3u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(row(id).detail().stringValue(), "正在读取亮度…");
        EXPECT_FALSE(row(id).slider().isEnabled()) << "no slider moves before the scan ends";
    }
    runUntilIdle();
    struct Case {
        std::uint32_t id;
        const char* detail;
        const char* percent;
        double minimum;
    } cases[] = {
        {1, "硬件亮度", "100%", 5},
        {2, "硬件亮度 · DDC", "70%", 5},
        {3, "软件调暗 · 不改变背光", "100%", 20},
    };
    // Hardware rows bottom out at 5 % and the software row at 20 %. The built-in panel reads 100
    // %, and the monitor reads its 70 of 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(row(c.id).detail().stringValue(), c.detail);
        EXPECT_EQ(row(c.id).detail().toolTip(), c.detail);
        EXPECT_EQ(row(c.id).percent().stringValue(), c.percent);
        EXPECT_EQ(row(c.id).slider().minValue(), c.minimum);
        EXPECT_TRUE(row(c.id).slider().isEnabled());
    }
    std::vector<std::string> titles;
    for (const auto& item : brightnessItem->submenu()->items()) {
        // Slider rows are drawn by their own views, so they show as "row", and separators show as
        // a dash.
        titles.push_back(item->view() ? "row" : item->isSeparatorItem() ? "—" : item->title());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"row", "row", "row", "—", "重新读取显示器", "取消所有软件调暗",
                                                "软件调暗不改变背光，退出应用后自动取消", "—", "开源致谢 · MonitorControl"}));
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "brightness_menu.png").ok());
}

TEST_F(BrightnessControllerTest, SliderMovesOnAMonitorAreWrittenOnceTheLast) {
    openSubmenu();
    monitor()->clearTransfers();
    // Five moves come 10 ms apart, and none is written while they continue. After the write delay,
    // only the last value, 30, reaches the monitor as one pair of sends and is read back as a
    // level of 0.3.
    for (double percent : {60.0, 50.0, 40.0, 35.0, 30.0}) {
        drag(2, percent);
        advance(0.01);
    }
    EXPECT_EQ(row(2).detail().stringValue(), "正在调整硬件亮度…");
    EXPECT_EQ(writes(), 0) << "nothing is written while the slider still moves";
    advance(DisplayBrightnessController::writeDelaySeconds);
    runUntilIdle();
    EXPECT_EQ(writes(), 2) << "one pair of sends";
    EXPECT_EQ(monitor()->current(), 30);
    EXPECT_EQ(row(2).detail().stringValue(), "硬件亮度 · DDC");
    EXPECT_EQ(row(2).percent().stringValue(), "30%");
    EXPECT_DOUBLE_EQ(*controller().hardwareLevel(2), 0.3);
}

TEST_F(BrightnessControllerTest, AScanDuringAPendingWriteDoesNotOverrideTheLevel) {
    openSubmenu();
    // The monitor now holds 20 while the controller still believes it holds 70.
    auto spec = monitor()->spec();
    spec.current = 20;  // changed on the monitor's own buttons
    monitor()->setSpec(spec);
    // The drag to 30 is still pending when the menu is closed and reopened. The reopening starts a
    // scan that reads 20, and because a write is pending, that reading is discarded and the row
    // keeps 70 %.
    drag(2, 30);
    platform::MenuTracker::shared().close();
    openSubmenu();
    EXPECT_EQ(row(2).detail().stringValue(), "硬件亮度 · DDC");
    EXPECT_EQ(row(2).percent().stringValue(), "70%") << "the reading raced a pending write and is not kept";
    EXPECT_DOUBLE_EQ(*controller().hardwareLevel(2), 0.7);
    // Once the delay passes, the pending 30 is written and becomes the known level.
    advance(DisplayBrightnessController::writeDelaySeconds);
    runUntilIdle();
    EXPECT_EQ(monitor()->current(), 30) << "the pending write still goes out";
    EXPECT_DOUBLE_EQ(*controller().hardwareLevel(2), 0.3);
}

TEST_F(BrightnessControllerTest, AWriteToAMonitorARescanLostIsDropped) {
    openSubmenu();
    // A write of 40 is pending when the monitor stops answering and a rescan is chosen.
    drag(2, 40);
    auto spec = monitor()->spec();
    spec.silent = true;  // its cable pulled: the screen stays, DDC is gone
    monitor()->setSpec(spec);
    ASSERT_TRUE(menus.choose("重新读取显示器"));
    runUntilIdle();
    ASSERT_EQ(row(2).detail().stringValue(), "软件调暗 · 不改变背光") << "the rescan lost the monitor";
    monitor()->clearTransfers();
    // Transfers are cleared so only what the expired delay sends is counted. Nothing goes out,
    // because the monitor is no longer a hardware target.
    advance(DisplayBrightnessController::writeDelaySeconds);
    runUntilIdle();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(row(2).detail().stringValue(), "软件调暗 · 不改变背光");
}

TEST_F(BrightnessControllerTest, AFailedWriteSaysSoAndKeepsTheLastLevelSet) {
    openSubmenu();
    auto spec = monitor()->spec();
    // Four failing sends make this write fail. The row then shows the error text and keeps 70 %,
    // not the 40 that was asked for.
    spec.failingSends = 4;
    monitor()->setSpec(spec);
    drag(2, 40);
    advance(DisplayBrightnessController::writeDelaySeconds);
    runUntilIdle();
    EXPECT_EQ(row(2).detail().stringValue(), "调节失败，请检查显示器或连接线");
    EXPECT_EQ(row(2).percent().stringValue(), "70%") << "the level last known to be set";
    EXPECT_DOUBLE_EQ(*controller().hardwareLevel(2), 0.7);
}

TEST_F(BrightnessControllerTest, APlainScreenIsDimmedByItsShade) {
    openSubmenu();
    // A shade over screen 3 darkens it: 40 % brightness gives an alpha of 1 − 0.4 = 0.6. The shade
    // covers the screen's whole frame, lets mouse events through and never becomes key.
    drag(3, 40);
    auto shade = controller().shade(3);
    ASSERT_TRUE(shade);
    EXPECT_TRUE(shade->isVisible());
    EXPECT_NEAR(shade->alphaValue(), 0.6, 1e-9);
    EXPECT_EQ(shade->frame(), desktop.screens().screen(3)->frame());
    EXPECT_EQ(shade->level(), 999);
    EXPECT_EQ(shade->collectionBehavior().rawValue, 321u);
    EXPECT_TRUE(shade->ignoresMouseEvents());
    EXPECT_FALSE(shade->canBecomeKey());
    EXPECT_EQ(row(3).percent().stringValue(), "40%");
    platform::MenuTracker::shared().close();
    EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "brightness_dimmed.png").ok());

    struct Case {
        double percent;
        std::optional<double> alpha;
    } cases[] = {{5, 0.8}, {99.95, std::nullopt}, {100, std::nullopt}};
    // onChange takes a fraction, hence percent / 100. 5 % is raised to the 20 % floor, giving an
    // alpha of 1 − 0.2 = 0.8. Both 99.95 % and 100 % leave no shade at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        controller().row(3)->onChange(c.percent / 100);
        auto current = controller().shade(3);
        ASSERT_EQ(bool(current), c.alpha.has_value());
        if (current) {
            EXPECT_NEAR(current->alphaValue(), *c.alpha, 1e-9) << "never darker than 20 %";
        }
    }
    // shade still points at the first window, which is now hidden.
    EXPECT_FALSE(shade->isVisible()) << "at 100 % the shade is gone";
    EXPECT_EQ(row(3).detail().stringValue(), "软件调暗 · 不改变背光");
}

TEST_F(BrightnessControllerTest, LevelsThatAreNotNumbersAreIgnored) {
    openSubmenu();
    monitor()->clearTransfers();
    // NaN goes to the shaded screen and infinity to the monitor. A full second later there is no
    // shade, no write, and the row text is unchanged.
    row(3).onChange(std::numeric_limits<double>::quiet_NaN());
    row(2).onChange(std::numeric_limits<double>::infinity());
    advance(1);
    EXPECT_FALSE(controller().shade(3));
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(row(2).detail().stringValue(), "硬件亮度 · DDC");
}

TEST_F(BrightnessControllerTest, OnlyTheNewestScanFillsTheRows) {
    // The first scan is left running.
    openSubmenu(false);
    // The first scan reads the monitor; it falls silent before the second.
    monitor()->setOnTransfer([this](const SimulatedDdcMonitor::Transfer& transfer) {
        if (transfer.kind != SimulatedDdcMonitor::Transfer::Kind::read) return;
        auto spec = monitor()->spec();
        spec.silent = true;
        monitor()->setSpec(spec);
    });
    // A second opening starts a newer scan. When both end, only the newer result, taken with the
    // monitor silent, fills the rows.
    openSubmenu(false);
    runUntilIdle();
    EXPECT_EQ(row(2).detail().stringValue(), "软件调暗 · 不改变背光");
    EXPECT_FALSE(controller().hardwareLevel(2)) << "the first scan's reading was dropped";
}

TEST_F(BrightnessControllerTest, UnpluggingADimmedScreenClosesItsShadeAndRebuildsTheOpenMenu) {
    openSubmenu();
    drag(3, 40);
    auto shade = controller().shade(3);
    ASSERT_TRUE(shade);
    // Removing screen 3 hides its shade and forgets its software level at once. The open submenu
    // is rebuilt and rescanned without that screen, so screen 2 waits for a new reading.
    desktop.screens().removeScreen(desktop.screens().screen(3));
    EXPECT_FALSE(shade->isVisible());
    EXPECT_FALSE(controller().softwareLevel(3));
    EXPECT_FALSE(controller().row(3)) << "the open menu was rebuilt without the screen";
    EXPECT_EQ(row(2).detail().stringValue(), "正在读取亮度…");
    runUntilIdle();
    EXPECT_EQ(row(2).detail().stringValue(), "硬件亮度 · DDC");
}

TEST_F(BrightnessControllerTest, ClearingSoftwareDimmingClosesEveryShadeAndScansAgain) {
    openSubmenu();
    drag(3, 40);
    // Choosing this item closes the menu, removes every shade and level, and starts a rescan that
    // refills the rows; screen 3 then reads 100 %.
    ASSERT_TRUE(menus.choose("取消所有软件调暗"));
    EXPECT_FALSE(menus.isOpen());
    EXPECT_FALSE(controller().shade(3));
    EXPECT_FALSE(controller().softwareLevel(3));
    EXPECT_EQ(row(3).detail().stringValue(), "正在读取亮度…") << "the menu is filled afresh";
    runUntilIdle();
    EXPECT_EQ(row(3).percent().stringValue(), "100%");
}

TEST_F(BrightnessControllerTest, QuittingWithAWritePendingWritesNothing) {
    openSubmenu();
    monitor()->clearTransfers();
    drag(2, 30);
    drag(3, 40);
    // A write to screen 2 and a shade on screen 3 are both pending when the application
    // terminates. A second later, the monitor still holds 70.
    application.terminate();
    advance(1);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(monitor()->current(), 70);
    EXPECT_EQ(row(2).detail().stringValue(), "正在调整硬件亮度…") << "nothing touches the rows afterwards";
    EXPECT_FALSE(controller().shade(3)) << "software dimming ends with the program";
}

TEST_F(BrightnessControllerTest, CreditsNameTheirSourceItsAddressAndItsWholeLicence) {
    openSubmenu();
    // The answer callback runs while the alert is up. It can therefore inspect the laid-out window
    // and take the snapshot before returning the first button.
    alerts.answerWith([this](platform::Alert& shown) {
        // The whole licence is read on screen, not cut off at the panel's edge.
        const auto window = shown.window();
        for (const auto& view : window->contentView()->subviews()) {
            auto label = std::dynamic_pointer_cast<platform::Label>(view);
            if (!label || label->stringValue() != shown.informativeText) continue;
            // A label showing the informative text must be at least as tall as its text needs at
            // the label's width, within 0.01 point.
            EXPECT_GE(label->frame().height(), label->fittingHeightForWidth(label->frame().width()) - 0.01)
                << "the licence is cut off";
        }
        // The alert window must lie vertically inside display 1's visible frame.
        const auto screen = desktop.screens().screen(1)->visibleFrame();
        EXPECT_GE(window->frame().minY(), screen.minY());
        EXPECT_LE(window->frame().maxY(), screen.maxY());
        EXPECT_TRUE(platform::ScreenSnapshot::writePng(tallowmere::testing::renderingsFolder("screen") / "brightness_credits.png").ok());
        return platform::ModalResponses::alertFirstButton;
    });
    ASSERT_TRUE(menus.choose("开源致谢 · MonitorControl"));
    runUntilIdle();
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "亮度调节 · 开源致谢");
    EXPECT_EQ(alerts.last().buttons, std::vector<std::string>{"好"});
    const std::string& text = alerts.last().informativeText;
    // The text must start with the credit line, the source address, a blank line and the licence
    // heading. It must also hold the grant and warranty paragraphs and end on the licence's final
    // word.
    EXPECT_TRUE(text.starts_with("DDC 通信和显示器识别参考 MonitorControl 4.4.0。\n"
                                 "https://github.com/MonitorControl/MonitorControl\n"
                                 "\n"
                                 "MIT License\n"))
        << text;
    EXPECT_NE(text.find("Permission is hereby granted, free of charge, to any person obtaining a copy"), std::string::npos);
    EXPECT_NE(text.find("THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND"), std::string::npos);
    EXPECT_TRUE(text.ends_with("OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\nSOFTWARE."))
        << "the licence to its last word, without a trailing blank line";
}

}  // namespace
}  // namespace tallowmere::testing
