/*
 * Checks DeferredBuild: schedule queues its closure for a later run-loop turn, a second schedule
 * adds no second build, runIfPending builds at once if a build is still pending, and the turn then
 * finds nothing left to do. Destroying it before its turn cancels the build and releases the
 * closure's captures.
 */
#include "mainwindow/deferred_build.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/fixture.h"

namespace tallowmere::testing {
namespace {

class DeferredBuildTest : public TallowmereTest {};

TEST_F(DeferredBuildTest, BuildsOnceOnALaterTurnOrWhenNeededBefore) {
    struct Case {
        const char* what;
        bool neededBeforeTheTurn;
    } cases[] = {{"left to its turn", false}, {"needed before its turn", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int builds = 0;
        DeferredBuild build([&builds] { ++builds; });
        build.schedule();
        build.schedule();
        EXPECT_EQ(builds, 0) << "built inside the turn that scheduled it";
        if (c.neededBeforeTheTurn) {
            build.runIfPending();
            EXPECT_EQ(builds, 1);
        }
        runUntilIdle();
        build.runIfPending();
        EXPECT_EQ(builds, 1);
        EXPECT_TRUE(build.hasRun());
    }
}

TEST_F(DeferredBuildTest, GoneBeforeItsTurnItNeverBuilds) {
    auto built = std::make_shared<bool>(false);
    auto build = std::make_unique<DeferredBuild>([built] { *built = true; });
    build->schedule();
    build.reset();
    runUntilIdle();
    EXPECT_FALSE(*built);
    // A use count of one shows that the queued turn released the closure after the build was
    // destroyed.
    EXPECT_EQ(built.use_count(), 1) << "the scheduled turn still holds the build's captures";
}

}  // namespace
}  // namespace tallowmere::testing
