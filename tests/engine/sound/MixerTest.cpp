/*
 * Checks the mixer's arithmetic, frame counts and voice handles, then that playback time still
 * advances when the audio device refuses to open. In the MixerDirect tests a pull both writes
 * samples and moves the playing voices on, so each check depends on the pulls before it. The mixer
 * is one instance shared by all the tests: the fixture shuts it down around each of its tests,
 * while the device test installs its own backend and cleans up by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/Mixer.h"
#include "backend/Backend.h"

// The mixer on its own, with no device: the test pulls it by hand and reads what it wrote.
namespace {

using audio::Mixer;
using audio::PcmBuffer;

// Each sample has the same value, so a check can look anywhere in the output. The length is
// doubled for the two channels a buffer has unless told otherwise.
std::shared_ptr<PcmBuffer> constant(int frames, int16_t value) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->sampleRate = Mixer::kSampleRate;
    pcm->samples.assign(static_cast<size_t>(frames) * 2, value);
    return pcm;
}

struct MixerDirect : ::testing::Test {
    void SetUp() override {
        backend::uninstall();
        Mixer::instance().shutdown();
        Mixer::instance().setMasterVolume(1);
    }
    void TearDown() override { Mixer::instance().shutdown(); }
    std::vector<float> pull(int frames) {
        // The filler lies outside the -1 to 1 range, so a sample that mix() leaves unwritten
        // cannot pass for silence or a clipped sum.
        std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
        Mixer::instance().mix(out.data(), frames);
        return out;
    }
};

TEST_F(MixerDirect, SumsPlayingVoicesWithTheirVolumesAndClipsTheTotal) {
    auto& m = Mixer::instance();
    auto a = m.create(constant(100, 8192));  // 0.25
    auto b = m.create(constant(100, 16384)); // 0.5
    m.setVolume(b, 0.5f);
    m.setPlaying(a, true);
    m.setPlaying(b, true);
    auto out = pull(10);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[19], 0.5f);

    m.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(pull(1)[0], 0.25f);

    m.setMasterVolume(1);
    // Unclipped, the sum would now be 0.25 * 4 + 0.5 * 0.5 = 1.25.
    m.setVolume(a, 4.0f);
    EXPECT_FLOAT_EQ(pull(1)[0], 1.0f) << "the sum is clipped to full scale";

    m.setPlaying(a, false);
    m.setPlaying(b, false);
    EXPECT_FLOAT_EQ(pull(1)[1], 0.0f) << "silence is written, not left over";
}

TEST_F(MixerDirect, AMonoSoundIsSpreadToBothSidesAndEndsAfterItsOwnFrames) {
    auto& m = Mixer::instance();
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->sampleRate = Mixer::kSampleRate;
    // Left at two channels, the four samples would count as two frames.
    pcm->channels = 1;
    for (int16_t v : {8192, -8192, 16384, 0})
        pcm->samples.push_back(v);
    auto v = m.create(pcm);
    EXPECT_EQ(m.frames(v), 4);
    m.setPlaying(v, true);
    auto out = pull(6);
    const float expected[] = {0.25f, 0.25f, -0.25f, -0.25f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << "sample " << i;
    EXPECT_EQ(m.takeCompletions(v), 1);
    EXPECT_EQ(m.position(v), 4);
}

TEST_F(MixerDirect, EndsAndLoopWrapsAreCountedOnTheFrameTheyHappen) {
    auto& m = Mixer::instance();
    auto once = m.create(constant(10, 1000));
    auto loop = m.create(constant(10, 1000));
    m.setLooped(loop, true);
    m.setPlaying(once, true);
    m.setPlaying(loop, true);

    auto out = pull(10); // both reach their end exactly at the buffer's end
    EXPECT_EQ(m.takeCompletions(once), 1);
    EXPECT_FALSE(m.playing(once));
    EXPECT_EQ(m.position(once), 10);
    EXPECT_EQ(m.takeCompletions(loop), 1);
    EXPECT_EQ(m.position(loop), 0);

    // Starting from 0, the 25 frames wrap at 10 and 20 and stop at 5.
    pull(25); // 2.5 more loops
    EXPECT_EQ(m.takeCompletions(loop), 2);
    EXPECT_EQ(m.position(loop), 5);
    EXPECT_EQ(m.takeCompletions(once), 0) << "an ended voice does not complete again";
    EXPECT_EQ(m.takeCompletions(loop), 0) << "taking resets the count";
}

TEST_F(MixerDirect, PositionsClampToTheSoundAndStaleHandlesAreIgnored) {
    auto& m = Mixer::instance();
    auto v = m.create(constant(50, 1));
    m.setPosition(v, -5);
    EXPECT_EQ(m.position(v), 0);
    m.setPosition(v, 500);
    EXPECT_EQ(m.position(v), 50);
    m.release(v);
    EXPECT_EQ(m.frames(v), 0);
    auto w = m.create(constant(20, 1)); // reuses the slot
    // Frame 7 lies inside both the old and the new sound, so clamping could not hide a write that
    // reached the wrong voice.
    m.setPosition(v, 7);
    EXPECT_EQ(m.position(w), 0) << "an old handle must not reach the voice now in its slot";
    // The new voice was never set playing, so this counts the voices that exist, not those being
    // heard.
    EXPECT_EQ(m.activeVoices(), 1);

    auto empty = m.create(nullptr);
    m.setPlaying(empty, true);
    EXPECT_FALSE(m.playing(empty)) << "a voice without frames never plays";
}

} // namespace

#include "backend/headless/HeadlessBackend.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"

namespace {

// A machine without a sound card: the device refuses to open.
class RefusingAudio : public backend::Audio {
public:
    bool open(int, int, backend::AudioPull) override {
        ++attempts;
        return false;
    }
    void close() override {}
    // The answer is the same before and after a refusal, so the mixer has to remember for itself
    // that it already tried.
    bool isOpen() const override { return false; }
    int sampleRate() const override { return 44100; }
    void lock() override {}
    void unlock() override {}
    int attempts = 0;
};

class NoSoundCard : public backend::HeadlessBackend {
public:
    backend::Audio& audio() override { return refusing; }
    RefusingAudio refusing;
};

TEST(MixerWithoutDevice, TheSongClockStillRunsSilentlyAndTheFailureIsLoggedOnce) {
    auto be = std::make_unique<NoSoundCard>();
    // Ownership moves into install(), so this raw pointer is how the test reads the attempts, and
    // it must not be used after uninstall().
    auto* card = be.get();
    backend::install(std::move(be));
    Mixer::instance().shutdown();
    logging::clearRecorded();
    logging::startRecording();
    {
        auto music = std::make_shared<FlxSound>();
        music->loadEmbedded("tests/fixtures/sound/tone-1s.ogg");
        FlxG::sound.playMusic(music);
        // A second sound gives the mixer another occasion to open the device, which the attempts
        // check needs.
        auto other = FlxG::sound.play("tests/fixtures/sound/blip-100ms.ogg");
        for (int i = 0; i < 30; ++i)
            FlxG::sound.update(1.0 / 60);
        // Each update of 1/60 s is 735 frames, and 30 of them make 22050. Rounding removes the
        // floating-point error of going through milliseconds.
        EXPECT_EQ(toInt64Safe(std::round(music->time() * 44.1)), 22050)
            << "half a second of frames, counted exactly";
        EXPECT_EQ(card->refusing.attempts, 1) << "a refusing device is asked once, not for every sound";
        EXPECT_TRUE(logging::recordedContains("No audio device"));
    }
    // Sounds are shut down while their backend is still installed; uninstalling comes last.
    FlxG::sound.shutdown();
    logging::stopRecording();
    logging::clearRecorded();
    backend::uninstall();
}

} // namespace
