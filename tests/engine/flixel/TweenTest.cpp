/*
 * Steps FlxTween's shared manager by hand and checks the values written to the target's named
 * properties along with the order of the callbacks. A tween waits out its delay, reads the start
 * values, writes and reports a value per update, then completes once, unless a cancel or the loss
 * of its target ends it first. The fixture clears the manager after a test, since tweens left in
 * it would call lambdas that refer to dead locals.
 */
#include <gtest/gtest.h>

#include "flixel/FlxObject.h"
#include "flixel/tweens/FlxTween.h"

namespace {

struct Tweens : ::testing::Test {
    void TearDown() override { FlxTween::globalManager.clear(); }
    void run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i)
            FlxTween::globalManager.update(dt);
    }
};

TEST_F(Tweens, DelayThenStartReadThenUpdateBeforeASingleComplete) {
    auto o = std::make_shared<FlxObject>(0, 0);
    std::vector<std::string> events;
    TweenOptions opts;
    opts.startDelay = 0.2;
    opts.onStart = [&](FlxTween&) { events.push_back("start x=" + std::to_string(static_cast<int>(o->x))); };
    opts.onUpdate = [&](FlxTween& t) {
        events.push_back("update " + std::to_string(static_cast<int>(t.percent() * 100)));
    };
    opts.onComplete = [&](FlxTween&) {
        events.push_back("complete x=" + std::to_string(static_cast<int>(o->x)));
    };
    auto tw = FlxTween::tween(o, {{"x", 100}, {"y", 50}}, 0.2, opts);
    run(1);
    EXPECT_TRUE(events.empty()) << "nothing is written or called during the delay";
    o->x = 20; // start values are read after the delay, not at creation
    run(1);    // t = 0 exactly at the end of the delay
    // The delay ended on frame 2, so frames 3 and 4 give 50 and 100 percent, and complete follows
    // within frame 4. Frame 5 must add nothing.
    run(3);
    EXPECT_EQ(events, (std::vector<std::string>{"start x=20", "update 0", "update 50", "update 100",
                                                "complete x=100"}));
    run(2);
    EXPECT_DOUBLE_EQ(o->x, 100);
    EXPECT_DOUBLE_EQ(o->y, 50);
    EXPECT_TRUE(tw->finished);
}

TEST_F(Tweens, CompleteComesOnceAfterTheLastUpdateWithExactEndValues) {
    auto o = std::make_shared<FlxObject>(0, 0);
    std::vector<std::string> events;
    TweenOptions opts;
    // This ease ends at 0.999, which would leave x at 9.99. The exact 10 expected below means that
    // the last step writes the end value itself, not the eased one.
    opts.ease = [](double t) { return t * 0.999; };
    opts.onUpdate = [&](FlxTween&) { events.push_back("u"); };
    opts.onComplete = [&](FlxTween&) { events.push_back("c"); };
    FlxTween::tween(o, {{"x", 10}}, 0.25, opts);
    // A duration of 0.25 s ends inside the third 0.1 s frame, hence three updates and then the
    // completion; frames 4 and 5 are silent.
    run(5);
    EXPECT_EQ(events, (std::vector<std::string>{"u", "u", "u", "c"}));
    EXPECT_EQ(o->x, 10);
}

TEST_F(Tweens, CancelInsideOwnUpdateStopsWithoutComplete) {
    auto o = std::make_shared<FlxObject>(0, 0);
    int updates = 0;
    bool completed = false;
    TweenOptions opts;
    opts.onUpdate = [&](FlxTween& t) {
        if (++updates == 2) t.cancel();
    };
    opts.onComplete = [&](FlxTween&) { completed = true; };
    FlxTween::tween(o, {{"x", 100}}, 0.5, opts);
    run(10);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(completed);
    // The second update wrote 100 * 0.2 / 0.5 = 40 before its callback cancelled, and a cancel
    // does not take the value back.
    EXPECT_DOUBLE_EQ(o->x, 40);
    EXPECT_EQ(FlxTween::globalManager.count(), 0u);
}

TEST_F(Tweens, TwoTweensOnOnePropertyRunInCreationOrderSoTheNewerWins) {
    auto o = std::make_shared<FlxObject>(0, 0);
    FlxTween::tween(o, {{"x", 100}}, 1);
    FlxTween::tween(o, {{"x", -100}}, 1);
    // Both tweens write x in each update, so the one updated last decides what is left there.
    run(10);
    EXPECT_DOUBLE_EQ(o->x, -100);
}

TEST_F(Tweens, DestroyedOrFreedTargetsEndTheTweenSilently) {
    auto o = std::make_shared<FlxObject>(0, 0);
    bool completed = false;
    TweenOptions opts;
    opts.onComplete = [&](FlxTween&) { completed = true; };
    auto a = FlxTween::tween(o, {{"x", 100}}, 0.2, opts);
    run(1);
    o->destroy();
    run(5);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(a->finished);

    // The temporary pointer is the only owner made here, so the object is gone after this
    // statement unless the tween keeps it alive, which would let it complete.
    auto b = FlxTween::tween(std::make_shared<FlxObject>(), {{"x", 1}}, 0.2, opts);
    run(5);
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, UnknownPropertiesAreSkippedAndCancelTweensOfStopsNamedFields) {
    auto o = std::make_shared<FlxObject>(0, 0);
    FlxTween::tween(o, {{"nosuch", 5}, {"x", 10}, {"y", 10}}, 1);
    run(2);
    // After two of ten frames y stands at 2. Only y is dropped from the tween, while x goes on to
    // 10 in the remaining eight.
    FlxTween::cancelTweensOf(o.get(), {"y"});
    run(8);
    EXPECT_DOUBLE_EQ(o->x, 10);
    EXPECT_NEAR(o->y, 2, 1e-9);
    FlxTween::tween(o, {{"x", 0}}, 1);
    // Without names the whole tween is stopped. It has not been updated yet, so x keeps its 10.
    FlxTween::cancelTweensOf(o.get());
    run(5);
    EXPECT_DOUBLE_EQ(o->x, 10);
}

TEST_F(Tweens, ZeroDurationCompletesOnTheFirstUpdateAndColorLerpsChannels) {
    double seen = -1;
    // The end value 7 must arrive although no time can pass between start and end; the initial -1
    // lies outside 3 to 7 and would show that no call came.
    FlxTween::num(3, 7, 0, {}, [&](double v) { seen = v; });
    run(1);
    EXPECT_EQ(seen, 7);

    struct Tinted : FlxObject {
        double color = 0;
        const PropertyTable& propertyTable() const override {
            // The table is static because a reference to it is returned, and one table serves all
            // instances. It is built on the FlxObject table and adds only the color entry.
            static const PropertyTable t = [] {
                PropertyTable p(&FlxObject::objectTable());
                p.number<Tinted>("color", &Tinted::color);
                return p;
            }();
            return t;
        }
    };
    auto s = std::make_shared<Tinted>();
    FlxTween::color(s, 1, 0xFF000000, 0xFFFF8000);
    // Half of the second has passed: red goes from 0 to 255 and stands at 127.5, cut to 0x7F,
    // green goes from 0 to 0x80 and stands at 0x40, and alpha is 0xFF at both ends.
    run(5);
    EXPECT_EQ(static_cast<uint32_t>(s->color), 0xFF7F4000u);
}

TEST_F(Tweens, DurationsEndingOnAFrameBoundaryCompleteOnThatFrame) {
    const struct {
        double delay;
        double duration;
        double fps;
        int frame;
    } cases[] = {
        {0, 0.5, 60, 30},
        {0.25, 0.25, 60, 30},
        {0, 1.5, 120, 180},
        {0.1, 0.4, 60, 30},
    };
    // Delay and duration must add up without losing a frame: 0.1 s and 0.4 s at 60 fps are 6 + 24
    // = 30 frames.
    for (const auto& c : cases) {
        auto o = std::make_shared<FlxObject>(0, 0);
        int frame = 0, completedOn = -1;
        double xBefore = -1;
        TweenOptions opts;
        opts.startDelay = c.delay;
        opts.onComplete = [&](FlxTween&) { completedOn = frame; };
        FlxTween::tween(o, {{"x", 100}}, c.duration, opts);
        for (frame = 1; frame <= c.frame + 3; ++frame) {
            // Taken before the update of the due frame, so it holds what the frame before it left.
            if (frame == c.frame) xBefore = o->x;
            FlxTween::globalManager.update(1.0 / c.fps);
        }
        EXPECT_EQ(completedOn, c.frame) << c.delay << " + " << c.duration << " s at " << c.fps << " fps";
        EXPECT_LT(xBefore, 100) << "not done a frame early";
        EXPECT_EQ(o->x, 100);
    }
}

} // namespace
