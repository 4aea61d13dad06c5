/*
 * Runs the chart preview as a substate of a live game and checks which notes it takes, when its
 * clock starts and how it closes. The open() helper fills the free-play menu's static selection,
 * starts a game and opens the preview; each test then advances it by frames or seconds. Much of
 * this state is static and outlives a test, so the fixture clears it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Conductor.h"
#include "DiffOverview.h"
#include "FreeplayState.h"
#include "Note.h"
#include "SettingsSlot.h"
#include "ConductorScope.h"
#include "audio/SoundCache.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxState.h"
#include "flixel/input/FlxKey.h"
#include "support/Chart.h"
#include "support/TestGame.h"

namespace {

// A chart of the tutorial's audio: one section per list of [time, lane, sustain] notes.
json::Value chart(const std::vector<std::pair<bool, std::vector<json::Value>>>& sections,
                  bool needsVoices = true) {
    json::Value song = test::chart({});
    song["needsVoices"] = needsVoices;
    // The flag decides which lanes are the player's: 0 to 3 when it is true, 4 to 7 when it is
    // false.
    for (const auto& [mustHit, notes] : sections) {
        json::Value section = test::section(mustHit);
        for (const json::Value& n : notes)
            section["sectionNotes"].push_back(n);
        song["notes"].push_back(std::move(section));
    }
    return song;
}

class Preview : public SettingsSlot {
protected:
    // Takes down the game first, then the sounds, then the cached audio, so users go before what
    // they use. The static menu fields and receptors are reset as well, or one test's chart and
    // flag would still be there in the next.
    void TearDown() override {
        game.reset();
        FlxG::sound.shutdown();
        audio::SoundCache::instance().clear();
        FreeplayState::openedPreview = false;
        FreeplayState::songs.clear();
        FreeplayState::songData.clear();
        DiffOverview::playerStrums.reset();
        SettingsSlot::TearDown();
    }

    // The free-play menu's selection: one song with this chart at normal difficulty.
    std::shared_ptr<DiffOverview> open(json::Value song) {
        // Song index 0 and difficulty 1 must match the name and key under which the chart is
        // stored below, or the preview would not find it.
        FreeplayState::songs = {SongMetadata("Tutorial", 0, "gf")};
        FreeplayState::curSelected = 0;
        FreeplayState::curDifficulty = 1;
        FreeplayState::songData.clear();
        // A null chart leaves the map without an entry, which is how a test asks for a missing
        // chart.
        if (!song.is_null()) FreeplayState::songData["Tutorial"][1] = std::move(song);
        game = TestGame::start<FlxState>();
        game->step();
        auto preview = std::make_shared<DiffOverview>();
        // The next step() of the caller is the preview's first counted frame.
        game->state()->openSubState(preview);
        return preview;
    }

    ConductorScope clock;
    // Declared after clock, so it is destroyed before it.
    std::unique_ptr<TestGame> game;
};

TEST_F(Preview, WithoutAChartItClosesAtOnceAndLeavesTheCameras) {
    auto preview = open(nullptr);
    const size_t cameras = FlxG::cameras.list.size();
    game->step();
    game->step();
    EXPECT_EQ(game->state()->subState, nullptr);
    EXPECT_EQ(FlxG::cameras.list.size(), cameras);
    EXPECT_FALSE(FreeplayState::openedPreview);
    EXPECT_TRUE(game->logged("no chart to preview"));
}

TEST_F(Preview, OnlyThePlayersSideIsPreviewed) {
    auto preview = open(chart({{false, {json::Value::array({100, 1, 0}), json::Value::array({200, 5, 0})}},
                               {true, {json::Value::array({300, 2, 0}), json::Value::array({400, 6, 0})}}}));
    game->step();
    ASSERT_EQ(preview->unspawnNotes.size(), 2u);
    // In the first section lane 5 is the player's and becomes lane 1 (5 - 4), while lane 1 itself
    // is left out. In the second, lane 2 stays and lane 6 goes, which leaves the times 200 and
    // 300.
    EXPECT_EQ(preview->unspawnNotes[0]->strumTime, 200);
    EXPECT_EQ(preview->unspawnNotes[0]->noteData, 1);
    EXPECT_EQ(preview->unspawnNotes[1]->strumTime, 300);
    for (const auto& n : preview->unspawnNotes)
        EXPECT_TRUE(n->mustPress);
    EXPECT_TRUE(FreeplayState::openedPreview);
    // Receptors at the right half of the screen.
    ASSERT_EQ(DiffOverview::playerStrums->length(), 4);
    // Neighbouring receptors are 112 apart: 690 + 3 * 112 = 1026.
    EXPECT_EQ(DiffOverview::playerStrums->members[0]->x, 690);
    EXPECT_EQ(DiffOverview::playerStrums->members[3]->x, 1026);
    EXPECT_EQ(DiffOverview::playerStrums->members[0]->y, 55);
}

TEST_F(Preview, TenWarmUpFramesThenOneNoteSpawnsPerFrame) {
    // All three notes share one time, so only a limit per frame can spread their spawning over
    // three frames.
    auto preview = open(chart({{true,
                                {json::Value::array({3000, 0, 0}), json::Value::array({3000, 1, 0}),
                                 json::Value::array({3000, 2, 0})}}}));
    for (int frame = 1; frame <= 10; ++frame) {
        game->step();
        EXPECT_EQ(preview->frames, frame);
        EXPECT_EQ(Conductor::songPosition, 0) << "frame " << frame;
        EXPECT_EQ(preview->notes->length(), 0) << "frame " << frame;
    }
    for (int spawned = 1; spawned <= 3; ++spawned) {
        game->step();
        EXPECT_EQ(preview->notes->length(), spawned);
        // Each spawn moves a note from one list to the other, so the two lengths add up to 3.
        EXPECT_EQ(preview->unspawnNotes.size(), static_cast<size_t>(3 - spawned));
    }
    EXPECT_GT(Conductor::songPosition, 0);
}

TEST_F(Preview, HoldingSpaceLeavesAndTheOverlayClosesAfterItsFade) {
    // The menu's single camera; the preview adds two more, and both must be gone once it has
    // closed.
    const size_t menuCameras = 1;
    auto preview = open(chart({{true, {json::Value::array({5000, 0, 0})}}}));
    for (int frame = 1; frame <= 10; ++frame)
        game->step();
    EXPECT_EQ(FlxG::cameras.list.size(), menuCameras + 2);
    game->keyDown(FlxKey::SPACE, game->nowMs());
    game->step();
    EXPECT_TRUE(preview->stopDoingShit);
    EXPECT_FALSE(FreeplayState::openedPreview);
    const double position = Conductor::songPosition;
    // After 0.5 s the overlay is still fading with the song position frozen; the further 0.6 s
    // takes it past the end of the fade.
    game->stepFor(0.5);
    EXPECT_EQ(Conductor::songPosition, position); // nothing moves any more
    game->stepFor(0.6);
    EXPECT_EQ(game->state()->subState, nullptr);
    EXPECT_EQ(FlxG::cameras.list.size(), menuCameras);
}

TEST_F(Preview, TheMusicThatPlaysOnAfterThePreviewClosesEndsWithoutIt) {
    auto preview = open(chart({{true, {json::Value::array({5000, 0, 0})}}}));
    for (int frame = 1; frame <= 10; ++frame)
        game->step();
    game->keyDown(FlxKey::SPACE, game->nowMs());
    game->stepFor(1.2);
    ASSERT_EQ(game->state()->subState, nullptr);
    // A weak pointer watches without keeping the preview alive. Once the test drops its own
    // reference, expiry shows that neither the game nor a music callback still holds it.
    const std::weak_ptr<DiffOverview> closed = preview;
    preview.reset();
    EXPECT_TRUE(closed.expired());
    // The instrumental goes on into the menu, and its end is none of the closed preview's business.
    ASSERT_TRUE(FlxG::sound.music);
    EXPECT_TRUE(FlxG::sound.music->playing());
    EXPECT_FALSE(FlxG::sound.music->onComplete);
    // Jumps to 50 ms before the end, so the 0.3 s that follow run past it.
    FlxG::sound.music->setTime(FlxG::sound.music->length() - 50);
    game->stepFor(0.3);
    // Either result will do: the music object is gone, or it is there but no longer playing.
    EXPECT_FALSE(FlxG::sound.music && FlxG::sound.music->playing());
}

TEST_F(Preview, AChartWithoutVoicesRunsOnTheInstrumental) {
    auto preview = open(chart({{true, {json::Value::array({2000, 3, 0})}}}, false));
    // Half a second covers the ten warm-up frames and the spawn of the single note.
    game->stepFor(0.5);
    ASSERT_EQ(preview->notes->length(), 1);
    const auto note = preview->notes->members[0];
    const double y = note->y;
    game->stepFor(0.5);
    EXPECT_GT(Conductor::songPosition, 300);
    // A smaller y is higher on the screen, so the note is moving up towards the receptors.
    EXPECT_LT(note->y, y);
}

} // namespace
