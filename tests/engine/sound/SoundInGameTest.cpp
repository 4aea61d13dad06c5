/*
 * Drives the sound front end through a running TestGame and checks what stepping, losing focus,
 * switching state and shutting down do to sounds that are playing. WithSounds starts music and an
 * effect as it is created; the tests then act on the game and read the outcome from FlxG::sound
 * and the shared mixer. The sound cache is a singleton that outlives a test, so the fixture clears
 * it each time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Mixer.h"
#include "audio/SoundCache.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "support/TestGame.h"

// The sound front end as the frame loop drives it: clock steps, focus and state switches.
namespace {

constexpr const char* kTone = "tests/fixtures/sound/tone-1s.ogg";

struct Quiet : FlxState {};

struct WithSounds : FlxState {
    std::shared_ptr<FlxSound> effect;
    void create() override {
        FlxG::sound.playMusic(kTone);
        effect = FlxG::sound.play(kTone, 1, true);
    }
};

struct SoundInGame : ::testing::Test {
    void TearDown() override { audio::SoundCache::instance().clear(); }
};

TEST_F(SoundInGame, TheSongClockFollowsTheSteppedFramesAndHoldsWhileUnfocused) {
    TestGame game(FlxGame::factoryOf<WithSounds>());
    auto music = FlxG::sound.music;
    ASSERT_TRUE(music);
    game.stepFor(0.5);
    // 44.1 frames pass per millisecond, so 500 ms is frame 22050; the 1e-6 keeps floor from giving
    // 22049 when the product lands a hair low.
    const int64_t frames = toInt64Safe(std::round(music->time() * 44.1));
    EXPECT_EQ(frames, toInt64Safe(std::floor(game.nowMs() * 44.1 + 1e-6)));

    game.focusLost();
    game.step();
    const double held = music->time();
    game.stepFor(0.3);
    EXPECT_DOUBLE_EQ(music->time(), held);
    game.focusGained();
    game.stepFor(0.2);
    EXPECT_GT(music->time(), held);
}

TEST_F(SoundInGame, ASwitchDestroysTheStatesSoundsAndKeepsTheMusic) {
    TestGame game(FlxGame::factoryOf<WithSounds>());
    // Sharing ownership here keeps the effect readable after its state is gone.
    auto effect = game.stateAs<WithSounds>()->effect;
    auto music = FlxG::sound.music;
    game.step();
    FlxG::switchState(std::make_shared<Quiet>());
    game.step();
    EXPECT_TRUE(effect->isDestroyed());
    EXPECT_EQ(FlxG::sound.music, music);
    EXPECT_TRUE(music->playing());
    EXPECT_EQ(audio::Mixer::instance().activeVoices(), 1);
}

TEST_F(SoundInGame, ShutdownReleasesEveryVoice) {
    {
        TestGame game(FlxGame::factoryOf<WithSounds>());
        game.step();
    }
    EXPECT_FALSE(FlxG::sound.music);
    EXPECT_EQ(FlxG::sound.list.length(), 0);
    EXPECT_EQ(audio::Mixer::instance().activeVoices(), 0);
}

} // namespace
