#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Conductor.h"
#include "Note.h"
#include "PlayScreenSlot.h"
#include "PlayState.h"
#include "Replay.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "support/TestGame.h"

// The play screen judged against what the player hears: a sound card that takes whole buffers ahead of
// playing them, frames that run long, presses between frames.
namespace {

json::Value section(std::vector<std::array<double, 3>> notes) {
    json::Value list = json::Value::array();
    for (auto& n : notes)
        list.push_back(json::Value::array({n[0], n[1], n[2]}));
    return json::Value::object(
        {{"lengthInSteps", 16}, {"mustHitSection", true}, {"sectionNotes", std::move(list)}, {"bpm", 100}});
}

json::Value chart(std::vector<json::Value> sections, bool voices = false) {
    json::Value notes = json::Value::array();
    for (auto& s : sections)
        notes.push_back(std::move(s));
    return json::Value::object({{"song", "Tutorial"},
                                {"notes", std::move(notes)},
                                {"bpm", 100},
                                {"speed", 1},
                                {"needsVoices", voices},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"stage", "stage"},
                                {"validScore", false}});
}

class PlayScreenHeard : public PlayScreenSlot {
protected:
    std::shared_ptr<PlayState> start(json::Value song, int deviceBuffer = 1024) {
        auto ps = startWith(std::move(song));
        game->backend().headlessAudio().setBufferFrames(deviceBuffer);
        game->backend().headlessAudio().setQueuedBuffers(deviceBuffer > 0 ? 1 : 0);
        FlxG::save.set("ghost", true);
        return ps;
    }
    void playToStart(PlayState& ps, double dt = 1.0 / 60) {
        for (int i = 0; i < 2000 && !ps.songStarted; ++i)
            game->step(dt);
        ASSERT_TRUE(ps.songStarted);
    }
    // The clock time at which the song's 0 is heard.
    double zeroHeardAt() { return game->nowMs() - FlxG::sound.music->time(); }
};

TEST_F(PlayScreenHeard, EachFrameShowsTheSongAsHeardAndTheVoicesComeBackWithoutAStep) {
    auto ps = start(chart({section({})}, true));
    playToStart(*ps);
    game->stepFor(0.5, 60);
    ASSERT_GT(ps->vocals->length(), 0) << "the song has voices";
    auto& music = *FlxG::sound.music;

    // The device takes nothing for 45 ms: the song is heard that much later from then on.
    const double behind = game->nowMs() - Conductor::songPosition;
    game->backend().headlessAudio().stall(45);
    double last = Conductor::songPosition;
    for (int i = 0; i < 60; ++i) {
        game->step(1.0 / 60);
        ASSERT_NEAR(Conductor::songPosition, music.timeAt(game->nowMs()), 1e-6) << "frame " << i;
        ASSERT_GE(Conductor::songPosition, last);
        last = Conductor::songPosition;
    }
    EXPECT_NEAR(game->nowMs() - Conductor::songPosition, behind + 45, 1e-6);
    EXPECT_NEAR(ps->vocals->timeAt(game->nowMs()), Conductor::songPosition, 0.05)
        << "the voices stalled with it";

    // Voices 30 ms off are brought back at the next step, and the frames run on as before.
    ps->vocals->setTime(ps->vocals->time() + 30);
    double before = Conductor::songPosition;
    for (int i = 0; i < 20; ++i) {
        game->step(1.0 / 60);
        EXPECT_NEAR(Conductor::songPosition - before, 1000.0 / 60, 1e-6)
            << "no step at the resync, frame " << i;
        before = Conductor::songPosition;
    }
    EXPECT_NEAR(ps->vocals->timeAt(game->nowMs()), Conductor::songPosition, 0.05);
}

TEST_F(PlayScreenHeard, AtSixtyFramesAPressHitsWithin165MsOfItsNoteEitherWay) {
    const struct {
        double d;
        bool hits;
    } cases[] = {{-165, true}, {165, true}, {-167, false}, {167, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        auto ps = start(chart({section({{1000, 0, 0}})}));
        playToStart(*ps);
        game->step(1.0 / 60);
        game->keyDown(FlxKey::LEFT, zeroHeardAt() + 1000 + c.d);
        game->keyUp(FlxKey::LEFT, zeroHeardAt() + 1000 + c.d + 1);
        while (Conductor::songPosition < 1400)
            game->step(1.0 / 60);
        // A press that hits leaves its record; one with nothing to hit leaves none (ghost tapping).
        ASSERT_EQ(ps->replayAna->anaArray.size(), c.hits ? 1u : 0u);
        ASSERT_EQ(ps->saveNotes.size(), 1u) << "the note was hit or went by";
        if (c.hits) {
            EXPECT_NEAR(ps->saveNotes[0][3], c.d, 1e-6);
        }
        game.reset();
    }
}

TEST_F(PlayScreenHeard, ALongFrameLosesNoSongTimeAndAPressInsideItIsJudgedAtItsOwnTime) {
    for (double hitch : {0.12, 0.25}) {
        SCOPED_TRACE(hitch);
        auto ps = start(chart({section({{1000, 0, 0}})}));
        playToStart(*ps);
        // The long frame starts before the note and ends after the press, which comes 5 ms late.
        while (Conductor::songPosition < 1000 - hitch * 500)
            game->step(1.0 / 60);
        const double before = Conductor::songPosition;
        const double zero = zeroHeardAt();
        game->keyDown(FlxKey::LEFT, zero + 1005);
        game->keyUp(FlxKey::LEFT, zero + 1006);
        game->step(hitch);
        EXPECT_NEAR(Conductor::songPosition - before, hitch * 1000, 1e-6);
        ASSERT_EQ(ps->saveNotes.size(), 1u);
        EXPECT_NEAR(ps->saveNotes[0][3], 5, 1e-6);
        game.reset();
    }
}

TEST_F(PlayScreenHeard, TheCountInHandsOverToTheMusicWithoutAJump) {
    for (double dt : {1.0 / 30, 1.0 / 60, 0.021}) {
        SCOPED_TRACE(dt);
        auto ps = start(chart({section({})}), 4096);
        for (int i = 0; i < 2000 && !ps->startedCountdown; ++i)
            game->step(dt);
        double last = Conductor::songPosition;
        for (int i = 0; i < 400; ++i) {
            game->step(dt);
            // The music starts on a whole sample, so its first buffer may move it by part of one.
            if (ps->songStarted) {
                ASSERT_NEAR(Conductor::songPosition - last, dt * 1000, 1000.0 / 44100) << "frame " << i;
            }
            last = Conductor::songPosition;
        }
        ASSERT_TRUE(ps->songStarted);
        game.reset();
    }
}

TEST_F(PlayScreenHeard, NotesPastTheChartsLastSectionCanStillBeHit) {
    // One section is 2.4 s at 100 bpm; the song plays on after it, and so does its last note.
    auto ps = start(chart({section({{3000, 2, 0}})}));
    playToStart(*ps);
    while (Conductor::songPosition < 2990)
        game->step(1.0 / 60);
    ASSERT_EQ(ps->closestNotes.size(), 1u) << "the frame's hittable notes are kept past the last section";
    game->keyDown(FlxKey::UP, zeroHeardAt() + 3000);
    game->step(1.0 / 60);
    ASSERT_EQ(ps->saveNotes.size(), 1u);
    EXPECT_NEAR(ps->saveNotes[0][3], 0, 1e-6);
}

} // namespace
