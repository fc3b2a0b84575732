/*
 * Exercises the exclusions window through its shared controller and the SelvaneExclusions store.
 * Opening the window shows a list view that mirrors the store as entries are added or removed. The
 * list's add button opens a file chooser, and the applications picked there become exclusions
 * keyed by bundle identifier. The desktop fixture supplies the simulated panels, mouse and
 * applications. runUntilIdle lets the chooser's completion run before the checks.
 */
#include "selection/selvane_exclusions_window_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/base/property_list.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere {
namespace {

using Names = std::vector<std::string>;

class SelvaneExclusionsWindowTest : public testing::DesktopTest {
protected:
    // The list is fetched from the shared controller on every call, so the helpers always see the
    // window the controller currently holds.
    SelvaneExclusionsView& list() { return *SelvaneExclusionsWindowController::shared().exclusionsView(); }
    // Collects display names in the list's own row order, which is what the ordering checks
    // compare.
    Names listed() {
        Names names;
        for (const auto& entry : list().entries()) names.push_back(entry.name);
        return names;
    }
    // performClick fires the add action directly, with no mouse events; the default-scene test
    // instead clicks the button on screen.
    void pressAdd() { list().addButton()->performClick(); }
};

TEST_F(SelvaneExclusionsWindowTest, TheWindowFollowsTheStore) {
    auto& controller = SelvaneExclusionsWindowController::shared();
    controller.open();
    auto window = controller.window();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), "Selvane · 排除应用");
    // The content area is 460 by 360, so a 20 pt inset on each side leaves the 420 by 320 list
    // frame checked below.
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (platform::Size{460, 360}));
    window->contentView()->layoutSubtreeIfNeeded();
    EXPECT_EQ(list().frame(), (platform::Rect{20, 20, 420, 320})) << "20 pt in from every edge";
    EXPECT_FALSE(list().emptyLabel()->isHidden()) << "an empty list says so";

    // "App 10" is added before "App 2", yet the list shows "App 2" first. The list therefore sorts
    // neither by insertion nor by plain character order, in which "App 10" would come first
    // because '1' < '2'.
    SelvaneExclusions::add("com.example.b", "App 10");
    SelvaneExclusions::add("com.example.a", "App 2");
    EXPECT_TRUE(list().emptyLabel()->isHidden()) << "the first add hides the empty text in the open window";
    EXPECT_EQ(listed(), (Names{"App 2", "App 10"}));
    EXPECT_EQ(list().table()->numberOfRows(), 2u);

    // Row 0 after sorting is "App 2", so clicking its remove button must leave only "App 10".
    auto remove = std::dynamic_pointer_cast<platform::Button>(
        list().table()->viewForRow(platform::TableColumn("remove", 48), 0));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->title(), "移除");
    remove->performClick();
    EXPECT_EQ(listed(), (Names{"App 10"}));

    // Closing the window must not discard it, because the next open is expected to return the very
    // same window object.
    window->performClose();
    controller.open();
    EXPECT_EQ(controller.window(), window) << "reopening shows the same window";
}

TEST_F(SelvaneExclusionsWindowTest, ChosenApplicationsAreAddedByTheirIdentifier) {
    // One bundle on disk with its Info.plist, one only installed on the desktop, one without an identifier.
    const auto onDisk = home() / "Apps" / "Writer.app";
    // The Writer bundle gets an Info.plist with an identifier. Painter exists only as an
    // application registered with the simulated desktop. Broken has a Contents folder but no
    // Info.plist, so it yields no identifier and no entry.
    std::filesystem::create_directories(onDisk / "Contents");
    platform::PropertyValue::Dictionary info{{"CFBundleIdentifier", platform::PropertyValue("com.example.writer")}};
    const auto plist = platform::PropertyList::write(platform::PropertyValue(info));
    // The write must succeed before its bytes are dereferenced below.
    ASSERT_TRUE(plist.ok());
    std::ofstream(onDisk / "Contents" / "Info.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
    setup.addApplication({.bundleIdentifier = "com.example.painter", .name = "Painter", .bundlePath = "/Applications/Painter.app"});
    const auto noIdentifier = home() / "Apps" / "Broken.app";
    std::filesystem::create_directories(noIdentifier / "Contents");

    auto& controller = SelvaneExclusionsWindowController::shared();
    controller.open();
    // The chooser will return these three paths the next time it opens.
    panels.choose({onDisk, "/Applications/Painter.app", noIdentifier});
    pressAdd();
    // The flag is up while the sheet is shown. The second press is ignored, so only one panel is
    // ever recorded.
    EXPECT_TRUE(SelvaneExclusions::isChoosingApplication());
    pressAdd();  // a second press while the sheet is up
    runUntilIdle();
    EXPECT_FALSE(SelvaneExclusions::isChoosingApplication());
    ASSERT_EQ(panels.shown().size(), 1u) << "one chooser, however often the button is pressed";
    EXPECT_EQ(panels.shown()[0].title, "选择要排除的应用");
    // Only the two bundles with identifiers are listed, sorted by name. The bundle without an
    // identifier is dropped silently.
    EXPECT_EQ(listed(), (Names{"Painter", "Writer"}));
    EXPECT_TRUE(SelvaneExclusions::contains(std::string("com.example.writer")));

    // The next panel is dismissed as cancelled. The list stays unchanged, and the choosing flag
    // must still drop.
    panels.cancelNextOpen();
    pressAdd();
    runUntilIdle();
    EXPECT_FALSE(SelvaneExclusions::isChoosingApplication()) << "cancelling clears the flag";
    EXPECT_EQ(listed(), (Names{"Painter", "Writer"}));
}

// On the default scene the chooser lists the installed applications, and
// a person picks one with two clicks.
TEST_F(SelvaneExclusionsWindowTest, OnTheDefaultSceneAnApplicationIsPickedWithTwoClicks) {
    // Installs the default desktop scene into the home folder, which provides the installed
    // applications the chooser lists.
    ASSERT_TRUE(setup.putScene(testing::sourceDirectory() / "resources/desktop/default.json", home()));
    auto& controller = SelvaneExclusionsWindowController::shared();
    controller.open();
    // Layout gives the add button a real frame, so its screen centre can be computed for the mouse
    // click.
    controller.window()->contentView()->layoutSubtreeIfNeeded();
    // Finds where the Chrome bundle's item is drawn in the live panel.
    const auto pick = [](platform::OpenPanel& panel) {
        return testing::PanelDriver::itemOnScreen(panel, "Google Chrome.app");
    };
    struct Case {
        const char* name;
        std::function<void(platform::OpenPanel&)> act;
    } cases[] = {
        {"a click on it and one on the button",
         [&](platform::OpenPanel& panel) {
             mouse.click(pick(panel));
             mouse.click(testing::PanelDriver::buttonOnScreen(panel, "添加"));
         }},
        {"a double click", [&](platform::OpenPanel& panel) { mouse.doubleClick(pick(panel)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing Chrome first makes each case start without it, so the second case proves its
        // own add.
        SelvaneExclusions::remove("com.google.Chrome");
        // The next panel waits for this function to act on it by mouse, instead of returning a
        // canned choice.
        panels.useNextOpenByHand(c.act);
        auto add = list().addButton();
        mouse.click(add->convertToScreen(add->bounds().center()));
        runUntilIdle();
        // &c - cases is 0, then 1, so exactly one more panel is expected per case.
        ASSERT_EQ(panels.shown().size(), static_cast<std::size_t>(&c - cases) + 1);
        EXPECT_EQ(listed(), (Names{"Google Chrome"}));
        EXPECT_TRUE(SelvaneExclusions::contains(std::string("com.google.Chrome")));
    }
}

TEST_F(SelvaneExclusionsWindowTest, NoChooserWithoutAWindow) {
    // A view made on its own, outside any window, must neither open a chooser nor raise the
    // choosing flag.
    auto loose = SelvaneExclusionsView::make();
    loose->addApplications();
    runUntilIdle();
    EXPECT_TRUE(panels.shown().empty());
    EXPECT_FALSE(SelvaneExclusions::isChoosingApplication());
}

}  // namespace
}  // namespace tallowmere
