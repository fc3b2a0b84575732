/*
 * Tests how FramePacer gathers changes into frames: the fixture reports every main-queue item to
 * the pacer as a change, and the draw callback logs the clock uptime of each frame, so tests can
 * check how many frames ran and when.
 */
#include "platform/viewer/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

class FramePacerTest : public testing::TallowmereTest {
  protected:
    FramePacerTest() {
        context().mainQueue().onItemPerformed = [this] { pacer.itemPerformed(); };
    }
    // Unhooks the queue before the fixture and its pacer go away, so later items don't call into
    // them.
    ~FramePacerTest() override { context().mainQueue().onItemPerformed = nullptr; }

    std::vector<double> frames;  // uptime of each frame
    FramePacer pacer{context().mainQueue(), clock(),
                     [this] { frames.push_back(clock().uptime()); }};

    void work() {
        // An empty item: being performed is its only change.
        context().mainQueue().async([] {});
    }
};

TEST_F(FramePacerTest, ChangesAfterAQuietSpellAreDrawnOnTheNextTurn) {
    const double start = clock().uptime();
    work();
    work();
    work();
    runUntilIdle();
    EXPECT_EQ(frames, (std::vector<double>{start})) << "three changes in one turn are one frame";
}

TEST_F(FramePacerTest, FasterChangesWaitForTheNextFrameSlot) {
    const double start = clock().uptime();
    work();
    runUntilIdle();
    advance(0.01);
    work();
    runUntilIdle();
    EXPECT_EQ(frames.size(), 1u) << "drew again within a frame interval";
    advance(FramePacer::frameInterval);
    ASSERT_EQ(frames.size(), 2u);
    // The second frame waits for the slot one interval after the first frame, not one interval
    // after the change at 0.01.
    EXPECT_NEAR(frames[1] - start, FramePacer::frameInterval, 1e-9);
}

TEST_F(FramePacerTest, NothingIsDrawnWhileNothingRuns) {
    work();
    runUntilIdle();
    advance(10);
    // If the drawing item counted as a change, the pacer would redraw every interval; ten idle
    // seconds must leave one frame and an empty queue.
    EXPECT_EQ(frames.size(), 1u) << "the frame itself counted as a change";
    EXPECT_EQ(context().mainQueue().pendingCount(), 0u);
}

TEST_F(FramePacerTest, AFrameDrawnNowIsNotDrawnAgainButLaterChangesAre) {
    work();
    runUntilIdle();
    advance(1);
    frames.clear();
    context().mainQueue().async([this] {
        pacer.setNeedsFrame();
        pacer.drawNow();
        EXPECT_EQ(frames.size(), 1u) << "drawn inside the item that asked";
    });
    runUntilIdle();
    EXPECT_EQ(frames.size(), 1u) << "the pending frame gave way";
    advance(FramePacer::frameInterval);
    // The item finishing after drawNow is itself a change, so it earns one more frame an interval
    // later, and nothing after that.
    EXPECT_EQ(frames.size(), 2u) << "what the item changed after gets the next frame slot";
    advance(1);
    EXPECT_EQ(frames.size(), 2u);
}

}  // namespace
}  // namespace tallowmere::platform
