/*
 * Drives FlxTimer through the shared globalManager with a hand-made clock and checks on which
 * update a callback lands. The fixture's run adds the frame length to now before it updates the
 * manager, so a callback that records now reads the end of the frame that fired it. The manager
 * outlives a test, so the fixture clears it afterwards; a timer left running would call a lambda
 * whose captured locals are gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flixel/util/FlxTimer.h"

namespace {

struct Timers : ::testing::Test {
    void TearDown() override { FlxTimer::globalManager.clear(); }
    double now = 0;
    void run(double seconds, double dt) {
        // Rounding matters because a quotient can land just under a whole number: 0.3 / 0.1 gives
        // 2.9999999999999996, and a plain cast would run two frames instead of three.
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            now += dt;
            FlxTimer::globalManager.update(dt);
        }
    }
};

TEST_F(Timers, FiresAtTheEndOfEachIntervalThenFinishes) {
    std::vector<double> fired;
    auto t = FlxTimer::startNew(
        0.5, [&](FlxTimer&) { fired.push_back(now); }, 3);
    // 0.125 is exact in binary, so the sums of now are exact and 0.5 ends on frames 4, 8 and 12.
    // Running on to 2.0 shows that no fourth call comes.
    run(2.0, 0.125);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_DOUBLE_EQ(fired[0], 0.5);
    EXPECT_DOUBLE_EQ(fired[1], 1.0);
    EXPECT_DOUBLE_EQ(fired[2], 1.5);
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(FlxTimer::globalManager.count(), 0u);
}

TEST_F(Timers, ALongFrameFiresOnceForEachCompletedInterval) {
    int fired = 0;
    FlxTimer::startNew(
        0.1, [&](FlxTimer&) { ++fired; }, 0);
    // One frame of 0.35 s holds three whole intervals of 0.1 s; the remaining 0.05 s fires
    // nothing.
    run(0.35, 0.35);
    EXPECT_EQ(fired, 3);
}

TEST_F(Timers, ZeroLoopsRunsForEverAndZeroIntervalFiresOncePerFrame) {
    int fired = 0;
    auto t = FlxTimer::startNew(
        0, [&](FlxTimer&) { ++fired; }, 0);
    run(0.5, 0.1);
    EXPECT_EQ(fired, 5);
    EXPECT_FALSE(t->finished);
}

TEST_F(Timers, ResetInsideItsOwnCallbackChainsAnotherRound) {
    std::vector<double> fired;
    auto t = std::make_shared<FlxTimer>();
    t->start(0.25, [&](FlxTimer& self) {
        fired.push_back(now);
        // Restarting from inside the callback must survive the end of the round that is calling
        // it. The third call leaves the timer alone, so it finishes at 1.25.
        if (fired.size() < 3) self.reset(0.5);
    });
    run(2.0, 0.125);
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.75, 1.25}));
    EXPECT_TRUE(t->finished);
}

TEST_F(Timers, InactiveTimersPauseAndCancelStopsFromAnyCallback) {
    int a = 0, b = 0;
    std::shared_ptr<FlxTimer> second;
    auto first = FlxTimer::startNew(
        0.1,
        [&](FlxTimer& self) {
            ++a;
            self.cancel();
            // Both timers are due in the same update. The first one runs earlier and cancels the
            // second before its turn, so b stays 0.
            second->cancel();
        },
        0);
    second = FlxTimer::startNew(
        0.1, [&](FlxTimer&) { ++b; }, 0);
    run(0.5, 0.1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    int c = 0;
    auto paused = FlxTimer::startNew(0.2, [&](FlxTimer&) { ++c; });
    paused->active = false;
    // Paused time is not saved up: after this second the timer still needs its 0.2 s to fire, and
    // then fires once.
    run(1.0, 0.1);
    EXPECT_EQ(c, 0);
    paused->active = true;
    run(0.2, 0.1);
    EXPECT_EQ(c, 1);
}

TEST_F(Timers, ChangingTheIntervalBetweenTicksAppliesToTheNextOne) {
    std::vector<double> fired;
    auto t = FlxTimer::startNew(
        0.5,
        [&](FlxTimer& self) {
            fired.push_back(now);
            self.time = 0.25;
        },
        3);
    run(1.5, 0.125);
    EXPECT_EQ(fired, (std::vector<double>{0.5, 0.75, 1.0}));
}

// Summed 1/60 s frames fall a hair short of the interval (30 of them make 0.49999999999999994 s); an
// interval that ends on a frame boundary must still end on that frame.
TEST_F(Timers, IntervalsEndingOnAFrameBoundaryFireOnThatFrame) {
    const struct {
        double interval;
        int loops;
        double fps;
        std::vector<int> frames;
    } cases[] = {
        {0.5, 1, 60, {30}},   {0.5, 3, 60, {30, 60, 90}}, {0.1, 4, 60, {6, 12, 18, 24}},
        {2.0, 1, 120, {240}}, {1.0 / 3, 2, 60, {20, 40}},
    };
    for (const auto& c : cases) {
        std::vector<int> fired;
        int frame = 0;
        auto t = FlxTimer::startNew(
            c.interval, [&](FlxTimer&) { fired.push_back(frame); }, c.loops);
        // The lambda reads this same counter, so the recorded numbers are update counts from 1.
        // Five frames past the last expected one would show a surplus call.
        for (frame = 1; frame <= c.frames.back() + 5; ++frame)
            FlxTimer::globalManager.update(1.0 / c.fps);
        EXPECT_EQ(fired, c.frames) << c.interval << " s at " << c.fps << " fps";
        EXPECT_TRUE(t->finished);
    }
}

} // namespace
