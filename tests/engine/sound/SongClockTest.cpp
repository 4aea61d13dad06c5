#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/sound/SoundTestSupport.h"
#include "flixel/sound/FlxSound.h"

// The song clock against a device that takes whole buffers, as a sound card does: the mixed position
// moves in 256-frame steps, while FlxSound::time and timeAt follow the game clock between them.
namespace {

constexpr int kBuffer = 256;
constexpr double kBufferMs = kBuffer * 1000.0 / audio::Mixer::kSampleRate; // 5.8 ms
constexpr const char* kLong = "tests/fixtures/sound/tone-4s.ogg";

struct SongClock : HeadlessSound {
    void SetUp() override {
        HeadlessSound::SetUp();
        headless->headlessAudio().setBufferFrames(kBuffer);
    }
    std::shared_ptr<FlxSound> started(const char* id, bool looped = false) {
        auto s = std::make_shared<FlxSound>();
        s->loadEmbedded(id, looped);
        s->play();
        return s;
    }
    // Where the mixer has got to: every buffer the device has taken so far.
    double mixedMs() const { return headless->headlessAudio().buffersTaken() * kBufferMs; }
};

TEST_F(SongClock, TimeFollowsTheClockBetweenBuffersWhileTheMixedPositionJumps) {
    auto song = started(kLong);
    const double steps[] = {1.0 / 60, 1.0 / 144, 0.0123, 1.0 / 240, 0.001, 0.0005};
    double last = -1, largestLead = 0;
    for (int i = 0; headless->nowMs() < 3000; ++i) {
        step(steps[i % 6]);
        const double t = song->time();
        SCOPED_TRACE("at " + std::to_string(headless->nowMs()) + " ms");
        // The device plays in step with the clock here, so the heard position is the clock itself.
        ASSERT_NEAR(t, headless->nowMs(), 1e-6);
        ASSERT_GE(t, last) << "never backwards";
        ASSERT_LE(t, mixedMs() + 1e-9) << "never past what has been mixed";
        largestLead = std::max(largestLead, mixedMs() - t);
        last = t;
    }
    EXPECT_GT(largestLead, 4.0) << "the mixed position runs up to a buffer ahead; time must not follow it";
}

TEST_F(SongClock, AStalledDeviceHoldsTheClockAtItsLastBufferThenRunsBehind) {
    auto song = started(kLong);
    for (int i = 0; i < 60; ++i)
        step(1.0 / 120);
    const double stalledAt = headless->nowMs();
    headless->headlessAudio().stall(30);
    double last = song->time();
    const double heldAt = mixedMs();
    for (int i = 0; i < 60; ++i) {
        step(1.0 / 120);
        const double t = song->time();
        const double now = headless->nowMs();
        SCOPED_TRACE("at " + std::to_string(now) + " ms");
        ASSERT_GE(t, last) << "never backwards";
        ASSERT_LE(t, mixedMs() + 1e-9) << "never past what has been mixed";
        if (now < stalledAt + 30 - kBufferMs) {
            ASSERT_LE(t, heldAt + 1e-9) << "held while the device takes nothing";
        }
        if (now >= stalledAt + 30 + kBufferMs) {
            ASSERT_NEAR(t, now - 30, 1e-6) << "30 ms behind the clock";
        }
        last = t;
    }
}

TEST_F(SongClock, TimeAtGivesThePositionAtAPressStampBetweenFrames) {
    auto song = started(kLong);
    for (int i = 0; i < 10; ++i)
        step(0.05); // 20 frames a second: presses land well inside frames
    const double now = headless->nowMs();
    const struct {
        double before;
        const char* what;
    } presses[] = {
        {0, "now"},
        {0.1, "just before the frame"},
        {kBufferMs, "one device buffer back"},
        {20, "in the middle of the last frame"},
        {49.9, "at the start of the last frame"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        EXPECT_NEAR(song->timeAt(now - p.before), now - p.before, 1e-6);
    }
    EXPECT_DOUBLE_EQ(song->timeAt(now), song->time());
    EXPECT_LE(song->timeAt(now + 100), mixedMs() + 1e-9) << "a later time is not guessed past the mix";
}

TEST_F(SongClock, ALoopWrapsInsideABufferWithoutAJump) {
    auto loop = started(kBlip, true); // 4410 frames: no whole number of buffers
    for (int i = 0; headless->nowMs() < 1000; ++i) {
        step(i % 2 ? 1.0 / 144 : 1.0 / 60);
        const double expected = std::fmod(headless->nowMs(), 100.0);
        const double t = loop->time();
        SCOPED_TRACE("at " + std::to_string(headless->nowMs()) + " ms");
        ASSERT_GE(t, 0.0);
        ASSERT_LT(t, 100.0);
        // Right at a wrap the two readings are 0 and 100 for the same moment.
        if (expected > 1e-6 && expected < 100 - 1e-6) {
            ASSERT_NEAR(t, expected, 1e-6);
        }
    }
}

TEST_F(SongClock, SeekingAndPausingReadThePositionTheyLeave) {
    auto song = started(kLong);
    stepFrames(10);
    song->setTime(2000);
    EXPECT_DOUBLE_EQ(song->time(), 2000.0) << "a seek reads at once, before the device takes it";
    const double seekedAt = headless->nowMs();
    stepFrames(6);
    const double since = headless->nowMs() - seekedAt;
    EXPECT_LE(song->time(), 2000 + since);
    EXPECT_GE(song->time(), 2000 + since - kBufferMs) << "it goes on from the next buffer";

    const double before = song->time();
    song->pause();
    const double paused = song->time();
    EXPECT_GE(paused, before) << "pausing never moves the clock back";
    EXPECT_LE(paused, before + kBufferMs) << "it reads the end of what was mixed";
    stepFrames(20);
    EXPECT_DOUBLE_EQ(song->time(), paused);
    EXPECT_DOUBLE_EQ(song->timeAt(headless->nowMs() - 100), paused);
}

TEST_F(SongClock, WithoutADeviceAPressAfterTheLastFrameReadsOnWithTheClock) {
    auto song = started(kLong);
    stepFrames(10);
    headless->headlessAudio().unplug();
    stepFrames(10);
    const double frameAt = headless->nowMs();
    const double atFrame = song->time();
    // Key events come in before the next frame moves the silent voices on.
    headless->advance(0.012);
    EXPECT_NEAR(song->timeAt(frameAt + 7), atFrame + 7, 1e-6);
    EXPECT_NEAR(song->time(), atFrame + 12, 1e-6);
}

TEST_F(SongClock, AnUnpluggedDeviceLeavesTheClockRunningByElapsedTime) {
    auto song = started(kLong);
    stepFrames(30);
    headless->headlessAudio().unplug();
    const double before = song->time();
    stepFrames(30);
    EXPECT_NEAR(song->time(), before + 500, kBufferMs + 1e-6) << "half a second later";
    EXPECT_TRUE(logging::recordedContains("audio device went away"));

    // New sounds play on without a device too; it is not opened again.
    auto blip = FlxG::sound.play(kBlip);
    stepFrames(3);
    EXPECT_FALSE(headless->headlessAudio().isOpen());
    EXPECT_NEAR(blip->time(), 50, 1000.0 / 60);
    EXPECT_NEAR(song->time(), before + 550, kBufferMs + 1e-6);
}

TEST_F(SongClock, SoundsOutliveTheBackendTheyStartedOn) {
    auto song = started(kLong);
    stepFrames(6);
    backend::uninstall(); // the mixer must not reach into the device that goes with it
    const double playedTo = song->time();
    song->pause();
    const double at = song->time();
    EXPECT_GE(at, playedTo);
    FlxG::sound.update(1.0 / 60);
    EXPECT_DOUBLE_EQ(song->time(), at);
    song->resume();

    auto be = std::make_unique<backend::HeadlessBackend>();
    headless = be.get();
    backend::install(std::move(be));
    stepFrames(6);
    EXPECT_TRUE(headless->headlessAudio().isOpen()) << "the playing song took the new device";
    EXPECT_NEAR(song->time(), at + 100, 1000.0 / 30);
}

} // namespace
