/*
 * Checks that Backlight::dim scales a bitmap's colour channels by a brightness level, leaving
 * alpha alone and stopping short of black, and that DisplayDevice::backlight reads a built-in
 * panel's level or a monitor's current-to-maximum ratio, else full brightness.
 */
#include "platform/viewer/backlight.h"

#include <gtest/gtest.h>

#include "platform/desktop/display_device.h"

namespace tallowmere::platform {
namespace {

TEST(BacklightTest, ATurnedDownDisplayShowsItsPictureDarkerButNeverBlack) {
    Bitmap picture(2, 1);
    picture.setPixel(0, 0, {200, 100, 50, 255});
    picture.setPixel(1, 0, {255, 255, 255, 128});
    Backlight::dim(picture, 1);
    EXPECT_EQ(picture.pixel(0, 0), (Pixel{200, 100, 50, 255})) << "full brightness changes nothing";
    // Level 1 left the pixel at (200, 100, 50), so this halving starts from those values; the test
    // accepts red anywhere from 91 to 139 rather than exactly 100.
    Backlight::dim(picture, 0.5);
    const Pixel half = picture.pixel(0, 0);
    EXPECT_LT(half.red, 140);
    EXPECT_GT(half.red, 90);
    // Red began at twice green, so red halved equal to green shows that one factor was applied to
    // every channel.
    EXPECT_EQ(half.red / 2, half.green / 1) << "the colour keeps its hue";
    EXPECT_EQ(picture.pixel(1, 0).alpha, 128);
    Bitmap white(1, 1);
    white.setPixel(0, 0, {255, 255, 255, 255});
    // Even level 0 must leave full white somewhere between 11 and 59 per channel.
    Backlight::dim(white, 0);
    EXPECT_GT(white.pixel(0, 0).red, 10) << "the lowest level still shows the picture";
    EXPECT_LT(white.pixel(0, 0).red, 60);
}

TEST(BacklightTest, ADisplaysBacklightIsItsPanelsLevelElseItsMonitorsBrightness) {
    struct Case {
        const char* what;
        DisplayHardwareSpec spec;
        bool builtIn;
        double backlight;
    } cases[] = {
        {"a built-in panel at 0.3", {.panelBrightness = 0.3}, true, 0.3},
        {"a built-in panel as it starts", {}, true, 1},
        {"a monitor at 25 of 100", {.ddc = DdcMonitorSpec{.maximum = 100, .current = 25}}, false, 0.25},
        {"a display without either", {}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(DisplayDevice(c.spec, c.builtIn).backlight(), c.backlight);
    }
}

}  // namespace
}  // namespace tallowmere::platform
