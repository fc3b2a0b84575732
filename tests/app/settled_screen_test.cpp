// The program on the default scene, its screen kept by a painter as the
// viewer keeps it: once the start has settled, a frame in which nothing
// happened paints nothing. A view that marks itself again while it draws
// would be repainted at every frame.
#include <gtest/gtest.h>

#include "app/app_delegate_fixture.h"
#include "platform/ui/screen_painter.h"
#include "support/build_paths.h"

namespace tallowmere::testing {
namespace {

using SettledScreenTest = AppDelegateTest;

TEST_F(SettledScreenTest, AFrameInWhichNothingHappenedPaintsNothing) {
    ASSERT_TRUE(setup.putScene(sourceDirectory() / "resources/desktop/default.json", home()));
    launch();
    advance(5);  // the start's own work and animations
    auto painter = platform::ScreenPainter::make(desktop.screens().primaryScreen(), 2);
    ASSERT_TRUE(painter);
    (*painter)->update();
    (*painter)->update();  // the pictures other applications' windows take a frame to show
    for (int frame = 0; frame < 3; ++frame) {
        const auto areas = (*painter)->update();
        EXPECT_TRUE(areas.empty()) << "frame " << frame << " repainted " << areas.size() << " areas, the first at "
                                   << (areas.empty() ? 0 : areas.front().x) << ", "
                                   << (areas.empty() ? 0 : areas.front().y);
    }
}

}  // namespace
}  // namespace tallowmere::testing
