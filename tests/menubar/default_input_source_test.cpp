/*
 * Tests DefaultInputSourceController, which keeps a chosen keyboard input source in user defaults
 * and selects it again when an application comes to the front. Each test fixes the interface
 * language to Simplified Chinese and the desktop to three known sources. It stores a choice if it
 * needs one and only then creates and starts the controller, so the start sees the stored choice.
 * Switches are made by activating simulated applications and advancing simulated time. Results are
 * read from the desktop's record of selections, the defaults, the generated menu item and its
 * submenu, alerts and the system log.
 */
#include "menubar/default_input_source_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "localization/interface_language.h"
#include "platform/desktop/keyboard_input_sources.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/pango_text_measurer.h"
#include "platform/system/system_log.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/screen_snapshot.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::testing {
namespace {

using platform::KeyboardInputSource;
using platform::MenuItemState;

class DefaultInputSourceTest : public DesktopTest {
protected:
    DefaultInputSourceTest() {
        // The menu titles compared below are Chinese, so the language is fixed before any item is
        // built.
        InterfaceLanguage::setCurrent(InterfaceLanguage::simplifiedChinese);
        auto& sources = desktop.inputSources();
        // Clearing the desktop's list first leaves exactly these three sources.
        sources.removeAll();
        sources.add({"com.apple.keylayout.ABC", "ABC"});
        sources.add({"com.apple.inputmethod.SCIM.ITABC", "简体拼音"});
        sources.add({"com.apple.keylayout.German", "德语"});
        terminal = setup.addApplication({.bundleIdentifier = "com.apple.Terminal", .name = "Terminal"});
        editor = setup.addApplication({.bundleIdentifier = "com.apple.TextEdit", .name = "TextEdit"});
    }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    void storeDefault(const std::string& id, const std::string& name) {
        // Both keys are written together: the id, and the name to show when the source is not
        // available.
        defaults().set(DefaultInputSourceController::preferenceKey, platform::PropertyValue(id));
        defaults().set(DefaultInputSourceController::nameKey, platform::PropertyValue(name));
    }
    DefaultInputSourceController& controller() {
        // Created lazily, so a test can store a default or register an observer before the
        // controller starts.
        if (!controller_) {
            controller_ = std::make_shared<DefaultInputSourceController>();
            controller_->start();
        }
        return *controller_;
    }
    // Every selection made on the desktop, in order. Tests compare its size before and after an
    // action.
    const std::vector<std::string>& selections() { return desktop.inputSources().selections(); }
    std::vector<std::string> submenuTitles(platform::Menu& menu) {
        std::vector<std::string> titles;
        // Separators are written as a dash, so a whole submenu compares as one vector.
        for (const auto& item : menu.items()) titles.push_back(item->isSeparatorItem() ? "—" : item->title());
        return titles;
    }

    std::shared_ptr<platform::SimulatedApplication> terminal;
    std::shared_ptr<platform::SimulatedApplication> editor;
    std::shared_ptr<DefaultInputSourceController> controller_;
};

TEST_F(DefaultInputSourceTest, RapidSwitchesSelectOnce0Point2SecondsAfterTheLast) {
    storeDefault("com.apple.inputmethod.SCIM.ITABC", "简体拼音");
    // Starting with a stored choice selects it once, and that selection is the baseline.
    controller();
    advance(1);
    const auto atStart = selections().size();
    ASSERT_EQ(atStart, 1u) << "start re-selects once";
    // The two activations are 0.1 s apart. The second restarts the 0.2 s wait, so both yield a
    // single selection.
    desktop.activate(*terminal);
    advance(0.1);
    desktop.activate(*editor);
    // 0.29 s after the first switch and 0.19 s after the second, nothing has been selected yet.
    advance(0.19);
    EXPECT_EQ(selections().size(), atStart) << "selected before 0.2 s had passed since the second switch";
    // This is now 0.21 s after the second switch.
    advance(0.02);
    EXPECT_EQ(selections().size(), atStart + 1);
    // A further second brings no extra selection.
    advance(1);
    EXPECT_EQ(selections().size(), atStart + 1) << "the first switch selected too";
    EXPECT_EQ(selections().back(), "com.apple.inputmethod.SCIM.ITABC");
}

TEST_F(DefaultInputSourceTest, AnApplicationThatLeftTheFrontInTimeGetsNothing) {
    storeDefault("com.apple.inputmethod.SCIM.ITABC", "简体拼音");
    controller();
    advance(1);
    const auto atStart = selections().size();
    desktop.activate(*terminal);
    advance(0.1);
    // Terminal quits: the application that comes forward gets the one
    // selection, Terminal's pending one is dropped.
    terminal->terminate();
    advance(1);
    // Exactly one more selection, for the application now in front.
    EXPECT_EQ(selections().size(), atStart + 1);
}

// The system's notice of a switch may come after the re-selection is due:
// by then another application is in front, and the pending one selects
// nothing for it.
TEST_F(DefaultInputSourceTest, ASwitchWhoseNoticeComesLateGetsNothingForTheOneBefore) {
    storeDefault("com.apple.inputmethod.SCIM.ITABC", "简体拼音");
    // Set to true only before the second activation, so only TextEdit's notice is delayed.
    bool noticesLate = false;
    // Registered before the controller's: it sees each notice first.
    auto& notices = desktop.workspace().notificationCenter();
    const auto late = notices.addObserver(platform::Workspace::didActivateApplicationNotification, nullptr,
                                          [&](const platform::Notification&) {
                                              // Time advances inside the notice, before the
                                              // controller hears of the switch. Terminal's
                                              // re-selection, due 0.2 s after its own switch,
                                              // therefore runs with TextEdit already in front.
                                              if (noticesLate) advance(0.25);
                                          });
    controller();
    advance(1);
    desktop.activate(*terminal);
    // Taken while Terminal's re-selection is still pending.
    const auto before = selections().size();
    noticesLate = true;
    desktop.activate(*editor);
    EXPECT_EQ(selections().size(), before) << "Terminal's re-selection ran with TextEdit in front";
    advance(0.2);
    EXPECT_EQ(selections().size(), before + 1) << "TextEdit's own re-selection";
    // Removed so that the observer, which captures locals by reference, does not outlive the test.
    notices.removeObserver(late);
}

TEST_F(DefaultInputSourceTest, FollowingTheSystemNeverSelects) {
    // No choice is stored, so the controller follows the system.
    controller();
    desktop.activate(*terminal);
    desktop.activate(*editor);
    advance(1);
    // Neither switch selected anything.
    EXPECT_TRUE(selections().empty());
    auto item = controller().makeMenuItem();
    EXPECT_EQ(item->title(), "默认输入法 · 跟随系统");
    // The first submenu item is the follow-the-system choice, and it is checked.
    EXPECT_EQ(item->submenu()->items().front()->state(), MenuItemState::on);
}

TEST_F(DefaultInputSourceTest, SourcesAreListedOnceEachByName) {
    auto& sources = desktop.inputSources();
    // The same id listed twice appears once.
    sources.add({"com.apple.keylayout.ABC", "ABC"});  // the system lists it twice
    sources.add({"com.example.zz", "ABC"});           // the same name
    sources.add({"com.example.aa", "ABC"});
    // Each of the last three sources has one flag set to false, and none of them is listed.
    sources.add({"com.example.off", "Off", false});
    sources.add({"com.example.palette", "Palette", true, false});
    sources.add({"com.example.speech", "Speech", true, true, false});
    std::vector<std::string> ids;
    for (const auto& source : controller().enabledSources()) ids.push_back(source.id);
    // Ordered by name, and the three named ABC are ordered by id.
    const std::vector<std::string> expected{"com.apple.keylayout.ABC", "com.example.aa", "com.example.zz",
                                            "com.apple.keylayout.German", "com.apple.inputmethod.SCIM.ITABC"};
    EXPECT_EQ(ids, expected);
}

TEST_F(DefaultInputSourceTest, ADisabledStoredSourceIsNeverSelectedAndShownAsSuch) {
    storeDefault("com.apple.keylayout.German", "德语");
    // The stored source is switched off before the controller starts.
    desktop.inputSources().setEnabled("com.apple.keylayout.German", false);
    controller();
    desktop.activate(*terminal);
    advance(1);
    // A disabled stored source is not selected, even when an application comes forward.
    EXPECT_TRUE(selections().empty());
    auto item = controller().makeMenuItem();
    EXPECT_EQ(item->title(), "默认输入法 · 所选输入法未启用");
    // The stored but disabled source comes after the enabled ones, at index 4, with a suffix
    // marking it.
    const std::vector<std::string> expected{
        "跟随系统（不自动切换）", "—", "ABC", "简体拼音", "德语 · 已停用或不可用", "—",
        "启动和切换应用时自动使用", "手动切换保留至下次切换应用", "仅切换输入源；拼音或英文模式由输入法决定"};
    EXPECT_EQ(submenuTitles(*item->submenu()), expected);
    auto vanished = item->submenu()->items()[4];
    EXPECT_FALSE(vanished->isEnabled());
    // That item is checked even though it is disabled, and the follow item is not checked.
    EXPECT_EQ(vanished->state(), MenuItemState::on);
    EXPECT_EQ(item->submenu()->items().front()->state(), MenuItemState::off);
    EXPECT_EQ(defaults().string(DefaultInputSourceController::preferenceKey), "com.apple.keylayout.German")
        << "the choice is kept for when it comes back";
}

TEST_F(DefaultInputSourceTest, AChoiceIsStoredSelectedAndCheckedFollowingTheSystemForgetsIt) {
    auto item = controller().makeMenuItem();
    auto& submenu = *item->submenu();
    auto german = submenu.itemWithTitle("德语");
    ASSERT_TRUE(german);
    // The action is called directly with its item, as a click on it would.
    german->action(*german);
    EXPECT_EQ(defaults().string(DefaultInputSourceController::preferenceKey), "com.apple.keylayout.German");
    EXPECT_EQ(defaults().string(DefaultInputSourceController::nameKey), "德语");
    // Choosing a source selects it at once, exactly once.
    EXPECT_EQ(selections(), std::vector<std::string>{"com.apple.keylayout.German"});
    EXPECT_EQ(submenu.itemWithTitle("德语")->state(), MenuItemState::on);

    // A selection made by hand, outside the controller.
    desktop.inputSources().select("com.apple.keylayout.ABC");  // the person switches by hand
    auto follow = submenu.itemWithTitle("跟随系统（不自动切换）");
    follow->action(*follow);
    // Both keys are removed, not set to empty strings.
    EXPECT_FALSE(defaults().string(DefaultInputSourceController::preferenceKey));
    EXPECT_FALSE(defaults().string(DefaultInputSourceController::nameKey));
    EXPECT_EQ(desktop.inputSources().selectedID(), "com.apple.keylayout.ABC") << "following the system switches nothing back";
    advance(1);
    // After a second of simulated time, the follow item is the checked one.
    EXPECT_EQ(submenu.itemWithTitle("跟随系统（不自动切换）")->state(), MenuItemState::on);
}

TEST_F(DefaultInputSourceTest, AFailedChoiceShowsTheAlertAndStoresNothing) {
    auto item = controller().makeMenuItem();
    auto german = item->submenu()->itemWithTitle("德语");
    // Every selection fails with this status until the failure is cleared.
    desktop.inputSources().setSelectionFailure(-50);
    german->action(*german);
    // The alert comes after the action returns, so pending work is run first.
    runUntilIdle();
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "无法切换到该输入法");
    EXPECT_EQ(alerts.last().informativeText, "请确认该输入法仍已启用，且系统当前允许切换。原默认设置未更改。");
    EXPECT_EQ(alerts.last().buttons, std::vector<std::string>{"好"});
    // A failed choice leaves no stored preference.
    EXPECT_FALSE(defaults().string(DefaultInputSourceController::preferenceKey));

    // An automatic selection that fails is only logged.
    desktop.inputSources().setSelectionFailure(std::nullopt);
    storeDefault("com.apple.keylayout.German", "德语");
    // The automatic selection fails with -25, and that status appears verbatim in the log line. No
    // second alert is raised.
    desktop.inputSources().setSelectionFailure(-25);
    desktop.activate(*terminal);
    advance(1);
    EXPECT_EQ(alerts.count(), 1u);
    const auto lines = platform::SystemLog::shared().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Default input source selection failed: -25"), lines.end());
}

TEST_F(DefaultInputSourceTest, WritesAPictureOfTheSubmenu) {
    // A real text measurer, so the picture's menu is sized from rendered text.
    context().setShared<platform::TextMeasurer>(std::make_shared<platform::PangoTextMeasurer>());
    storeDefault("com.apple.inputmethod.SCIM.ITABC", "简体拼音");
    auto item = controller().makeMenuItem();
    // Opened at a fixed screen point, with no view.
    item->submenu()->popUp(nullptr, platform::ScreenPoint{900, 860});
    // Pictures go into a renderings folder under the build's binary directory.
    const auto folder = tallowmere::testing::binaryDirectory() / "renderings";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::ScreenSnapshot::writePng(folder / "input_source_submenu.png").ok());
    // Writing the picture leaves the menu open.
    EXPECT_TRUE(menus.isOpen());
}

}  // namespace
}  // namespace tallowmere::testing
