/*
 * Checks that the play screen copes with numbers and charts that could upset its arithmetic. One
 * test covers the camera's follow rate before any frame has been counted. The others damage a
 * small valid chart, or give it enormous values, start the real screen on it and check that the
 * song plays on or that the number of notes stays limited.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Conductor.h"
#include "Main.h"
#include "MainSlot.h"
#include "Note.h"
#include "PlayScreenSlot.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "TimingStruct.h"
#include "engine/TempFolder.h"
#include "openfl/Lib.h"
#include "openfl/display/FPS.h"
#include "openfl/utils/Assets.h"
#include "support/Chart.h"
#include "support/HeadlessScope.h"

namespace {

using FollowRate = MainSlot;

TEST_F(FollowRate, TheFrameCapStandsInUntilTheCounterHasCountedThenTheCounterRules) {
    Main::main();
    Main& m = *Main::get();
    ASSERT_TRUE(m.fpsCounter);
    m.setFPSCap(144);
    ASSERT_EQ(m.getFPS(), 0) << "no frame counted yet";
    double rate = PlayState::followLerp();
    EXPECT_TRUE(std::isfinite(rate));
    // With nothing counted, the cap of 144 takes the place of the frame rate, giving about 0.0083.
    // Dividing by the count itself would mean dividing by zero.
    EXPECT_DOUBLE_EQ(rate, 0.04 * (30.0 / 144));

    // 75 frames 13 ms apart span 74 x 13 = 962 ms, so they all fall within one second. The cap
    // stays at 144, so the new rate of 0.016 can only come from the counter.
    for (int i = 0; i < 75; ++i)
        m.fpsCounter->frameAt(1000 + 13.0 * i);
    ASSERT_EQ(m.getFPS(), 75);
    rate = PlayState::followLerp();
    EXPECT_DOUBLE_EQ(rate, 0.04 * (30.0 / 75));
}

using test::event;

// Two opponent notes in one short section at 100 BPM under a 40-second song.
json::Value shortChart() {
    json::Value song = test::chart({test::section(false, {{500, 0, 0}, {900, 0, 0}})});
    // Unlike the scroll speed setting of 1, so the two cannot be mistaken for each other in the
    // checks.
    song["speed"] = 1.5;
    return song;
}

class DamagedChart : public PlayScreenSlot {
protected:
    void SetUp() override {
        PlayScreenSlot::SetUp();
        // Set after the base SetUp, which puts the settings at their defaults. Nobody presses keys
        // in these tests.
        save().set("botplay", true);
    }
};

TEST_F(DamagedChart, ThePlayScreenKeepsGoingWithTheLastGoodTempoAndScrollSpeed) {
    const json::Value none;
    struct Case {
        const char* name;
        std::function<void(json::Value&)> damage;
        double bpm;
        double scrollSpeed; // the setting's 1 means the chart's speed
    };
    // Each row damages a fresh copy of the valid chart and names the tempo and scroll speed that
    // must still hold four seconds into the song. Entries that cannot be used are passed over, so
    // the last usable value stays: 150 in the tempo row, 2.2 in the scroll row.
    const Case cases[] = {
        {"one section under a longer song", [](json::Value&) {}, 100, 1},
        {"no sections", [](json::Value& c) { c["notes"] = json::Value::array(); }, 100, 1},
        {"sections that are not sections",
         [](json::Value& c) {
             json::Value odd = test::section(false);
             odd["sectionNotes"] = json::Value::array(
                 {"x", json::Value::array({100}), nullptr, json::Value::array({"a", 0, 0})});
             c["notes"] = json::Value::array({7, "text", json::Value::object({{"sectionNotes", "x"}}), odd});
         },
         100, 1},
        {"notes that are not a list",
         [](json::Value& c) {
             c["notes"] = json::Value::object({{"a", 1}});
         },
         100, 1},
        {"an empty tempo map", [](json::Value& c) { c["eventObjects"] = json::Value::array(); }, 100, 1},
        {"tempo changes without a usable tempo",
         [&](json::Value& c) {
             c["eventObjects"] =
                 json::Value::array({event("BPM Change", 0, 150), event("BPM Change", 2, none),
                                     event("BPM Change", 3, 0), event("BPM Change", 4, "fast"), 5, "text"});
         },
         150, 1},
        {"scroll changes without a usable value",
         [&](json::Value& c) {
             c["eventObjects"] = json::Value::array(
                 {event("BPM Change", 0, 100), event("Scroll Speed Change", 1, 2.2),
                  event("Scroll Speed Change", 2, none), event("Scroll Speed Change", 3, "fast"),
                  event("Scroll Speed Change", 4, json::Value::array()), 5});
         },
         100, 2.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json::Value song = shortChart();
        c.damage(song);
        auto ps = startWith(std::move(song));
        ASSERT_TRUE(ps);
        for (int i = 0; i < 600 && !ps->songStarted; ++i)
            game->step();
        ASSERT_TRUE(ps->songStarted);
        // At 100 BPM a step lasts 150 ms, so four seconds are about 26 steps, well beyond the 16
        // of the only section.
        game->stepFor(4);
        EXPECT_EQ(game->stateAs<PlayState>(), ps) << "still the same song";
        EXPECT_FALSE(ps->endingSong);
        EXPECT_GT(Conductor::songPosition, 3500);
        EXPECT_GT(ps->curStep, 16) << "past the chart's only section";
        EXPECT_EQ(Conductor::bpm, c.bpm);
        EXPECT_EQ(PlayStateChangeables::scrollSpeed, c.scrollSpeed);
        EXPECT_FALSE(game->logged("is out of any segs")) << "no log line every frame";
        game.reset();
    }
}

TEST_F(DamagedChart, AHoldOrATempoBeyondWhatASongPlaysMakesNoMorePiecesThanTheSongHasRoomFor) {
    struct Case {
        const char* name;
        double bpm, sustain;
    };
    // Both values are valid doubles close to the largest one; merely doubling either gives
    // infinity.
    for (const Case& c : {Case{"a hold of 1e308 ms", 100, 1e308}, Case{"a tempo of 1e308", 1e308, 2000}}) {
        SCOPED_TRACE(c.name);
        json::Value song = shortChart();
        song["bpm"] = c.bpm;
        song["notes"][0]["sectionNotes"].push_back(json::Value::array({1000, 1, c.sustain}));
        auto ps = startWith(std::move(song));
        ASSERT_TRUE(ps);
        // The limit below is worked out from the length, so a length of zero would make it
        // meaningless. A 40-second song allows 3 + 2666 pieces.
        ASSERT_GT(ps->songLength, 0);
        // At most a piece every 15 ms (1000 beats a minute) up to the end of the music.
        EXPECT_LE(ps->unspawnNotes.size(), 3 + static_cast<size_t>(ps->songLength / 15));
        // The chart has three notes, so anything above three shows that the hold was shortened and
        // not dropped.
        EXPECT_GT(ps->unspawnNotes.size(), 3u);
        for (const auto& n : ps->unspawnNotes)
            EXPECT_LE(n->strumTime, ps->songLength);
        game.reset();
    }
}

} // namespace
