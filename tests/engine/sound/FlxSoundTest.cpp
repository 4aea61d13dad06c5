/*
 * Checks how sounds play, seek, fade, complete and get destroyed, both through FlxSound alone and
 * through the shared FlxG::sound. Time moves when a test steps the headless clock, so most
 * positions are compared as exact 44.1 kHz frame counts. Tests that wait for a fade or a
 * completion have their sound on FlxG::sound.list, while those that just read time() can leave it
 * off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/sound/SoundTestSupport.h"
#include "flixel/sound/FlxSound.h"
#include "openfl/utils/Assets.h"

namespace {

using Sound = HeadlessSound;

std::shared_ptr<FlxSound> loaded(const std::string& id, bool looped = false) {
    auto s = std::make_shared<FlxSound>();
    s->loadEmbedded(id, looped);
    return s;
}

// A resampled sound of 22049 frames lasts 499.977 ms, one frame short, so it sits right on the
// tolerance and the extra 1e-9 absorbs rounding.
TEST_F(Sound, DecodedLengthsMatchTheGeneratedFixtures) {
    EXPECT_DOUBLE_EQ(loaded(kTone)->length(), 1000.0);
    EXPECT_DOUBLE_EQ(loaded(kBlip)->length(), 100.0);
    // Mono 22.05 kHz is resampled: within a frame of 500 ms.
    EXPECT_NEAR(loaded(kMono)->length(), 500.0, 1000.0 / 44100 + 1e-9);
}

TEST_F(Sound, LibraryIdsAreFoundThroughTheAssetTree) {
    TempFolder tree;
    std::filesystem::create_directories(tree.path() / "assets/songs/tone");
    std::filesystem::copy_file(kTone, tree.path() / "assets/songs/tone/Inst.ogg");
    openfl::Assets::setRoot(tree.str());
    EXPECT_DOUBLE_EQ(loaded("songs:assets/songs/tone/Inst.ogg")->length(), 1000.0);
    // The root is shared by the whole process, so leaving it would send later tests to this
    // folder. The EXPECT above lets this line run even when it fails.
    openfl::Assets::setRoot("");
}

TEST_F(Sound, TheDecodedDataIsSharedBetweenSoundsOfOneAsset) {
    auto a = audio::SoundCache::instance().get(kTone);
    auto b = audio::SoundCache::instance().get(kTone);
    // Two failed loads would both be null and compare equal.
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
}

TEST_F(Sound, PositionAdvancesByExactlyTheSteppedFrames) {
    auto s = loaded(kTone, true);
    s->play();
    // Uneven frame lengths, as a real frame loop has.
    const double steps[] = {1.0 / 60, 1.0 / 144, 0.0123, 1.0 / 30, 0.001};
    for (int i = 0; i < 100; ++i) {
        step(steps[i % 5]);
        // Taken from the clock's total, not by adding up rounded steps, so a position that loses
        // part of a frame per step drifts away and fails. The hundred steps add up to about 1.405
        // s, which takes the looped 44100-frame tone past one wrap.
        const long long expected = framesAt(headless->nowMs()) % 44100;
        ASSERT_EQ(asFrames(s->time()), expected) << "frame " << i;
    }
}

TEST_F(Sound, TimeSetWhilePausedOrStoppedHolds) {
    auto s = loaded(kTone);
    s->play();
    stepFrames(6);
    s->pause();
    s->setTime(250);
    stepFrames(30);
    EXPECT_DOUBLE_EQ(s->time(), 250.0);
    EXPECT_FALSE(s->playing());

    // From here the position is 250 ms, or 11025 frames, plus the clock frames since the resume.
    // Each clock reading becomes whole frames before subtracting, because converting the
    // difference could round to a neighbouring frame.
    const double resumedAt = headless->nowMs();
    s->resume();
    stepFrames(6);
    EXPECT_EQ(asFrames(s->time()), asFrames(250) + framesAt(headless->nowMs()) - framesAt(resumedAt));

    s->stop();
    EXPECT_DOUBLE_EQ(s->time(), 0.0) << "stop rewinds";
    s->setTime(640);
    stepFrames(3);
    EXPECT_DOUBLE_EQ(s->time(), 640.0);
    // The start time given here wins over the 640 ms set while stopped.
    s->play(false, 300);
    EXPECT_DOUBLE_EQ(s->time(), 300.0) << "a stopped sound starts at the asked time";
}

TEST_F(Sound, PlayResumesUnlessForcedAndSeekingWhilePlayingTakesAtOnce) {
    auto s = loaded(kTone);
    s->play();
    stepFrames(6);
    const double before = s->time();
    s->play(); // already playing: nothing
    EXPECT_DOUBLE_EQ(s->time(), before);
    s->pause();
    s->play(); // paused: resumes where it was
    EXPECT_DOUBLE_EQ(s->time(), before);
    EXPECT_TRUE(s->playing());
    s->play(true, 500);
    EXPECT_DOUBLE_EQ(s->time(), 500.0);
    s->setTime(2000);
    EXPECT_DOUBLE_EQ(s->time(), 1000.0) << "seeking past the end stops at the end";
}

// Half of the one-second fade gives 0.8 * 0.5 = 0.4. The next 31 frames, not 30, carry it past the
// end even if the summed sixtieths fall a hair short, so the volume must be exactly 0.8.
TEST_F(Sound, FadesLandOnTheirVolumeAndANewFadeReplacesTheOld) {
    auto s = loaded(kTone, true);
    FlxG::sound.list.add(s);
    s->fadeIn(1.0, 0, 0.8);
    EXPECT_TRUE(s->playing()) << "fadeIn plays";
    EXPECT_DOUBLE_EQ(s->volume, 0.0);
    stepFrames(30);
    EXPECT_NEAR(s->volume, 0.4, 1e-9);
    stepFrames(31);
    EXPECT_DOUBLE_EQ(s->volume, 0.8);
    EXPECT_FALSE(s->fading());

    s->fadeOut(2.0, 0.2);
    stepFrames(60);
    // One second into the two-second fade the volume is halfway from 0.8 to 0.2, so this fade runs
    // from 0.5 to 0. Had the old one gone on, it would stand at 0.345 after the next 31 frames.
    s->fadeOut(0.5); // replaces the running fade, from where it is now
    stepFrames(31);
    EXPECT_DOUBLE_EQ(s->volume, 0.0);
    EXPECT_TRUE(s->playing()) << "fading out does not stop";
}

TEST_F(Sound, OnCompleteFiresOnceAtTheEndAndTheTimeStaysThere) {
    int completions = 0;
    auto s = std::make_shared<FlxSound>();
    s->loadEmbedded(kBlip, false, false, [&] { ++completions; });
    FlxG::sound.list.add(s);
    s->play();
    stepFrames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s->playing());
    EXPECT_DOUBLE_EQ(s->time(), 100.0);

    s->play(); // a finished sound starts again from the top
    stepFrames(60);
    EXPECT_EQ(completions, 2);
}

// Sixty frames would stop right on the tenth wrap, where rounding could go either way. The
// sixty-first moves clear of it and stays short of the eleventh at 1.1 s.
TEST_F(Sound, ALoopedSoundCompletesAtEveryWrap) {
    int completions = 0;
    auto s = std::make_shared<FlxSound>();
    s->loadEmbedded(kBlip, true, false, [&] { ++completions; });
    FlxG::sound.list.add(s);
    s->play();
    stepFrames(61); // 1.0167 s: ten wraps of 100 ms
    EXPECT_EQ(completions, 10);
    EXPECT_TRUE(s->playing());
}

TEST_F(Sound, FrontEndPlayAutoDestroysAndAMissingKeyCompletesAtOnceSilently) {
    int blipDone = 0, missingDone = 0;
    auto blip = FlxG::sound.play(kBlip, 1, false, true, [&] { ++blipDone; });
    auto missing = FlxG::sound.play("assets/sounds/nothing-here.ogg", 1, false, true, [&] { ++missingDone; });
    EXPECT_TRUE(logging::recordedContains("nothing-here.ogg"));
    EXPECT_EQ(FlxG::sound.list.length(), 2);
    step(1.0 / 60);
    EXPECT_EQ(missingDone, 1);
    EXPECT_TRUE(missing->isDestroyed());
    stepFrames(10);
    EXPECT_EQ(blipDone, 1);
    EXPECT_EQ(missingDone, 1);
    EXPECT_TRUE(blip->isDestroyed());
    EXPECT_EQ(FlxG::sound.list.length(), 0) << "destroyed sounds leave the list";
    EXPECT_EQ(audio::Mixer::instance().activeVoices(), 0);
}

// Nothing was loaded here, unlike a key that cannot be found: that sound completes by the next
// update, this one keeps playing. With no length there is no end to clamp to, so the seek is kept
// as given.
TEST_F(Sound, AnEmptySoundPlaysAndSeeksButNeverMovesOrCompletes) {
    int completions = 0;
    auto s = std::make_shared<FlxSound>();
    s->onComplete = [&] { ++completions; };
    FlxG::sound.list.add(s);
    s->play();
    s->setTime(1234);
    stepFrames(120);
    EXPECT_TRUE(s->playing());
    EXPECT_DOUBLE_EQ(s->time(), 1234.0);
    EXPECT_DOUBLE_EQ(s->length(), 0.0);
    EXPECT_EQ(completions, 0);
}

TEST_F(Sound, BytesThatAreNotOggGiveALogLineAndAnEmptySound) {
    std::ifstream in(kTone, std::ios::binary);
    std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto good = std::make_shared<FlxSound>();
    good->loadFromBytes(ogg);
    EXPECT_DOUBLE_EQ(good->length(), 1000.0);

    auto bad = std::make_shared<FlxSound>();
    bad->loadFromBytes({'R', 'I', 'F', 'F', 0, 1, 2, 3});
    EXPECT_TRUE(logging::recordedContains("Could not decode"));
    EXPECT_DOUBLE_EQ(bad->length(), 0.0);
    bad->play();
    stepFrames(3);
    EXPECT_TRUE(bad->playing()) << "an empty sound never completes";

    // How much audio survives depends on where the cut falls in the Ogg pages, so the length gets
    // just an upper bound, and zero would pass.
    std::vector<uint8_t> truncated(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 3));
    auto cut = std::make_shared<FlxSound>();
    cut->loadFromBytes(truncated); // must not crash; keeps whatever decoded
    EXPECT_LT(cut->length(), 1000.0);
}

TEST_F(Sound, TwoVoicesStartedTogetherStayInLockstep) {
    auto inst = loaded(kTone, true);
    auto voices = loaded(kTone, true);
    {
        // Starts picked up by different pulls would leave a constant gap between the two
        // positions, so both calls share one batch, and the braces end it before the clock moves.
        audio::Mixer::Batch together;
        inst->play();
        voices->play();
    }
    const double steps[] = {1.0 / 60, 1.0 / 144, 0.0123, 1.0 / 240};
    for (int i = 0; i < 20000; ++i) { // about five minutes
        step(steps[i % 4]);
        ASSERT_EQ(asFrames(inst->time()), asFrames(voices->time())) << "frame " << i;
    }
}

TEST_F(Sound, MusicPersistsAcrossSwitchesWhileListedSoundsGo) {
    FlxG::sound.playMusic(kTone, 0.7);
    // This reference keeps the object alive after playMusic replaces it, so its destroyed state
    // can still be read.
    auto first = FlxG::sound.music;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->looped);
    EXPECT_DOUBLE_EQ(first->volume, 0.7);
    auto listed = FlxG::sound.load(kBlip);
    auto kept = FlxG::sound.load(kBlip);
    kept->persist = true;
    listed->play();

    FlxG::sound.onStateSwitch();
    EXPECT_TRUE(listed->isDestroyed());
    EXPECT_FALSE(kept->isDestroyed());
    EXPECT_EQ(FlxG::sound.music, first);
    EXPECT_TRUE(first->playing());

    FlxG::sound.playMusic(kBlip);
    EXPECT_TRUE(first->isDestroyed()) << "new music destroys the old";
}

// Resuming everything that is paused would satisfy the two playing() checks at the end but fail
// the last one.
TEST_F(Sound, FocusLossPausesOnlyWhatWasPlayingAndFocusResumesIt) {
    FlxG::sound.playMusic(kTone);
    auto playing = FlxG::sound.load(kTone, 1, true);
    auto paused = FlxG::sound.load(kTone, 1, true);
    playing->play();
    paused->play();
    paused->pause();
    stepFrames(3);
    FlxG::sound.onFocusLost();
    const double at = FlxG::sound.music->time();
    headless->advance(0.5); // unfocused: the game does not update
    EXPECT_DOUBLE_EQ(FlxG::sound.music->time(), at);
    FlxG::sound.onFocusGained();
    EXPECT_TRUE(FlxG::sound.music->playing());
    EXPECT_TRUE(playing->playing());
    EXPECT_TRUE(paused->paused()) << "a sound paused before the focus loss stays paused";
}

TEST_F(Sound, VolumeCanBeTweenedByName) {
    auto s = loaded(kTone);
    EXPECT_TRUE(s->setNumber("volume", 0.25));
    EXPECT_DOUBLE_EQ(s->volume, 0.25);
    // Unlike the plain volume field, this name has to reach the seek. The sound is stopped, so the
    // 400 holds.
    EXPECT_TRUE(s->setNumber("time", 400));
    EXPECT_DOUBLE_EQ(*s->getNumber("time"), 400.0);
}

} // namespace
