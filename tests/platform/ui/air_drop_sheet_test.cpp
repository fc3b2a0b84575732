/*
 * Hands two file URLs to the AirDrop sharing service and checks that the shared sheet comes up,
 * names the items, stays up while another application's window is in front, and closes on its Done
 * button. Once the sheet is up, the screen is written out as a rendering. Separately, the static
 * itemsText is checked for one item and for three.
 */
#include "platform/ui/air_drop_sheet.h"

#include <gtest/gtest.h>

#include "platform/base/url.h"
#include "platform/desktop/sharing_service.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window.h"
#include "support/build_paths.h"
#include "support/desktop/desktop_fixture.h"

namespace tallowmere::platform {
namespace {

// Written for a person to look at:
//   renderings/platform/air_drop_sheet.png   the sheet for two files

using AirDropSheetTest = testing::DesktopTest;

TEST_F(AirDropSheetTest, ItemsHandedToAirDropShowTheSheetUntilDone) {
    auto service = SharingService::named(SharingService::sendViaAirDrop);
    ASSERT_TRUE(service);
    // The label quotes the last path component of each URL in curly quotes and joins two items
    // with "and", as the next check expects.
    service->perform({Url::fileUrl("/Users/me/photo 1.png").string(), Url::fileUrl("/Users/me/Notes").string()});
    auto& sheet = AirDropSheet::shared();
    ASSERT_TRUE(sheet.isVisible()) << "nothing shows where the items go";
    EXPECT_EQ(sheet.itemsLabel()->stringValue(), "Sharing \u201Cphoto 1.png\u201D and \u201CNotes\u201D");
    EXPECT_TRUE(ScreenSnapshot::writePng(testing::renderingsFolder("platform") / "air_drop_sheet.png").ok());

    struct Case {
        std::vector<std::string> items;
        const char* text;
    } cases[] = {
        {{Url::fileUrl("/a/b.txt").string()}, "\u201Cb.txt\u201D"},
        {{"file:///a/1", "file:///a/2", "file:///a/3"}, "3 items"},
    };
    // A single item is shown by its quoted name, while three items are shown only by their count.
    for (const Case& c : cases) EXPECT_EQ(AirDropSheet::itemsText(c.items), c.text);

    // The person clicks another application's window, to find a file there,
    // and comes back: the sheet waits for them meanwhile.
    Application::shared().activate(true);
    auto editor = setup.addFrontWindow({.bundleIdentifier = "com.example.editor", .name = "Editor"},
                                       {.title = "Notes", .frame = {40, 40, 300, 200}});
    ASSERT_TRUE(editor);
    // The editor's frame {40, 40, 300, 200} has its centre at (40 + 300/2, 40 + 200/2) = (190,
    // 140), so the click lands inside its window.
    mouse.click({190, 140});
    ASSERT_FALSE(Application::shared().isActive());
    EXPECT_TRUE(sheet.isVisible()) << "the sheet went with the program's turn in front";

    const auto& done = sheet.doneButton();
    // The button's centre is converted to screen points, since the simulated mouse clicks in
    // screen coordinates.
    mouse.click(done->convertToScreen(done->bounds().center()));
    EXPECT_FALSE(sheet.isVisible()) << "Done leaves the sheet on screen";
}

}  // namespace
}  // namespace tallowmere::platform
