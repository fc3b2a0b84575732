/*
 * Tests that a click on the calendar status item opens a drop-down whose frame
 * CalendarPanelPlacement derives from the midpoint of the item's lower edge and the primary
 * screen's visible frame. A second press and release over the item closes it, and a third click
 * reopens it with a fresh content view.
 */
#include <gtest/gtest.h>

#include "app/app_delegate_fixture.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "support/geometry_printing.h"
#include "support/scoped_time_zone.h"
#include "time/calendar_content_view.h"
#include "time/calendar_floating_panel.h"
#include "time/calendar_panel_controller.h"
#include "time/calendar_panel_placement.h"

namespace tallowmere::testing {
namespace {

class CalendarStatusItemTest : public AppDelegateTest {
protected:
    // As a fixture member, the zone is in force before launch() and for the whole test body.
    ScopedTimeZone zone_{"Asia/Shanghai"};
};

TEST_F(CalendarStatusItemTest, AClickOnTheItemTogglesTheDropDownUnderIt) {
    launch();
    runUntilIdle();
    auto item = delegate().calendarStatusItem();
    ASSERT_TRUE(item && item->button());
    const auto button = item->button();
    // Screen coordinates let the item's frame be compared with the panel frame and the visible
    // screen area.
    const auto itemFrame = button->convertToScreen(button->bounds());
    auto& controller = CalendarPanelController::shared();

    menuBar.click(*item);
    runUntilIdle();
    ASSERT_TRUE(controller.isVisible()) << "the drop-down opens";
    const auto panelFrame = controller.panel()->frame();
    const auto area = desktop.screens().primaryScreen()->visibleFrame();
    EXPECT_EQ(panelFrame, CalendarPanelPlacement::frame({itemFrame.midX(), itemFrame.minY()}, area))
        << "anchored at the middle of the item's lower edge";
    // Requires a gap of at least 6 points between the panel's top and the item.
    EXPECT_LE(panelFrame.maxY(), itemFrame.minY() - 6) << "hanging below the item";
    EXPECT_LE(panelFrame.maxX(), area.maxX() - 10) << "inside the screen's right edge";
    // Kept so the view after reopening can be compared with this one.
    auto firstView = controller.contentView();

    // The second click closes it, although the outside-click monitor saw
    // its press, and stays closed while the program runs on between the
    // press and the release, as it does for a person.
    mouse.moveTo(itemFrame.center());
    // Idling between press and release lets the outside-click monitor handle the press before the
    // release reaches the item.
    mouse.press();
    runUntilIdle();
    mouse.release();
    runUntilIdle();
    EXPECT_FALSE(controller.isVisible());

    menuBar.click(*item);
    runUntilIdle();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_NE(controller.contentView(), firstView) << "a new view at every showing";
}

}  // namespace
}  // namespace tallowmere::testing
