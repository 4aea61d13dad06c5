#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Conductor.h"
#include "SongClock.h"
#include "engine/sound/SoundTestSupport.h"
#include "flixel/sound/FlxSound.h"

// The play screen's song clock against a headless device that takes whole buffers ahead of playing
// them, as a sound card does: positions follow what is heard, not what has been mixed or the frames.
namespace {

constexpr const char* kSong = "tests/fixtures/sound/tone-4s.ogg";
constexpr double kFps60 = 1.0 / 60;
// A sound starts on a whole sample: readings agree to that.
constexpr double kSampleMs = 1000.0 / 44100;

struct SongClockFraming : HeadlessSound {
    SongClock clock;
    std::shared_ptr<FlxSound> music, voices;

    void SetUp() override {
        HeadlessSound::SetUp();
        Conductor::songPosition = 0;
    }
    void TearDown() override {
        music.reset();
        voices.reset();
        Conductor::songPosition = 0;
        HeadlessSound::TearDown();
    }
    void device(int bufferFrames, int queued) {
        headless->headlessAudio().setBufferFrames(bufferFrames);
        headless->headlessAudio().setQueuedBuffers(queued);
    }
    std::shared_ptr<FlxSound> loaded() {
        auto s = std::make_shared<FlxSound>();
        s->loadEmbedded(kSong);
        return s;
    }
    // A count-in of `ms` on the game clock, then the song from 0, as the play screen runs it.
    void countInThenStart(double ms, double dt) {
        music = loaded();
        voices = loaded();
        clock.setSource(music);
        clock.set(-ms, headless->nowMs());
        clock.setRunning(true);
        while (clock.position() < 0)
            frame(dt);
        clock.startSource(clock.position(), voices.get());
    }
    void frame(double dt) {
        step(dt);
        clock.frame(headless->nowMs());
    }
};

TEST_F(SongClockFraming, TheCountInHandsOverToTheMusicWithoutAJumpAndTheFrameFollowsWhatIsHeard) {
    const struct {
        int buffer, queued;
        double dt;
    } devices[] = {
        {0, 0, kFps60}, {1024, 1, kFps60}, {4096, 1, 1.0 / 30}, {4096, 2, 1.0 / 240}, {1024, 1, 0.021}};
    for (const auto& d : devices) {
        SCOPED_TRACE("buffer " + std::to_string(d.buffer) + " queued " + std::to_string(d.queued) + " dt " +
                     std::to_string(d.dt));
        SetUp();
        device(d.buffer, d.queued);
        const double zeroAt = headless->nowMs() + 1000;
        countInThenStart(1000, d.dt);
        for (int i = 0; clock.position() < 3000; ++i) {
            frame(d.dt);
            // The song is heard from 0 at the moment the count-in reached 0.
            ASSERT_NEAR(clock.position(), headless->nowMs() - zeroAt, kSampleMs) << "frame " << i;
            ASSERT_DOUBLE_EQ(Conductor::songPosition, clock.position());
            ASSERT_NEAR(voices->timeAt(headless->nowMs()), clock.position(), kSampleMs)
                << "the voices start on the same frame";
        }
        TearDown();
    }
    SetUp();
}

TEST_F(SongClockFraming, APressReadsThePositionHeardAtItsStampBetweenFrames) {
    device(1024, 1);
    countInThenStart(500, 1.0 / 30);
    for (int i = 0; i < 20; ++i)
        frame(1.0 / 30);
    const double frameAt = headless->nowMs();
    const double heardAtFrame = clock.position();
    // Presses of the next frame, stamped before it is taken; the device takes a buffer in between.
    step(1.0 / 30);
    for (double after : {0.001, 5.0, 23.2, 33.3})
        EXPECT_NEAR(clock.timeAt(frameAt + after), heardAtFrame + after, 1e-6) << after;
}

TEST_F(SongClockFraming, ALongFrameLosesNoSongTime) {
    for (bool withMusic : {true, false}) {
        SCOPED_TRACE(withMusic ? "following the music" : "on the game clock");
        device(1024, 1);
        if (withMusic) {
            countInThenStart(100, kFps60);
        } else {
            clock.setSource(nullptr);
            clock.set(0, headless->nowMs());
            clock.setRunning(true);
        }
        frame(kFps60);
        const double before = clock.position();
        frame(0.25); // longer than the framework lets a frame's elapsed be
        EXPECT_NEAR(clock.position() - before, 250, 1e-6);
        frame(kFps60);
        EXPECT_NEAR(clock.position() - before, 250 + 1000.0 / 60, 1e-6);
        TearDown();
        SetUp();
    }
}

TEST_F(SongClockFraming, AStalledDeviceHoldsThePositionAndTheSongGoesOnFromWhereItWasHeard) {
    device(1024, 1);
    countInThenStart(100, kFps60);
    for (int i = 0; i < 30; ++i)
        frame(kFps60);
    const double behind = headless->nowMs() - clock.position();
    headless->headlessAudio().stall(60);
    double last = clock.position();
    bool held = false;
    for (int i = 0; i < 40; ++i) {
        frame(kFps60);
        ASSERT_GE(clock.position(), last) << "never backwards";
        held = held || clock.position() == last;
        last = clock.position();
    }
    EXPECT_TRUE(held) << "a frame in the stall shows the same position";
    // 60 ms of clock went by with nothing heard: the song is that far behind the clock now.
    EXPECT_NEAR(headless->nowMs() - clock.position(), behind + 60, 1e-6);
    EXPECT_NEAR(clock.position(), voices->timeAt(headless->nowMs()), 1000.0 / 44100)
        << "the voices stalled with it";
    EXPECT_FALSE(clock.drifted(voices.get()));
}

TEST_F(SongClockFraming, VoicesMoreThanTwentyMillisecondsAwayAreBroughtBackWithoutMovingTheFrame) {
    device(1024, 1);
    countInThenStart(100, kFps60);
    for (int i = 0; i < 30; ++i)
        frame(kFps60);
    for (double off : {20.0, 20.5, -20.5}) {
        SCOPED_TRACE(off);
        voices->setTime(voices->time() + off);
        const double at = clock.position();
        EXPECT_EQ(clock.drifted(voices.get()), off != 20.0);
        clock.resync(voices.get());
        EXPECT_DOUBLE_EQ(clock.position(), at) << "no step at a resync";
        for (int i = 0; i < 5; ++i) {
            frame(kFps60);
            EXPECT_NEAR(voices->timeAt(headless->nowMs()), clock.position(), 1000.0 / 44100);
        }
    }
}

TEST_F(SongClockFraming, WithoutAPlayingSourceTheClockRunsOnTheGameClockOrHolds) {
    music = std::make_shared<FlxSound>(); // empty: its time never moves
    music->play();
    clock.setSource(music);
    clock.set(100, headless->nowMs());
    frame(kFps60);
    EXPECT_DOUBLE_EQ(clock.position(), 100) << "stopped: it holds";
    clock.setRunning(true);
    frame(0.5);
    EXPECT_NEAR(clock.position(), 600, 1e-9);
    EXPECT_NEAR(clock.timeAt(headless->nowMs() + 10), 610, 1e-9);
    // A position written from outside is where it goes on from.
    Conductor::songPosition = 2000;
    frame(0.1);
    EXPECT_NEAR(clock.position(), 2100, 1e-9);
}

} // namespace
