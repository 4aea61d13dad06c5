/*
 * Tests the song clock's tempo arithmetic, the tempo map built from a chart's sections, and the
 * safe zone derived from the frames setting. Conductor keeps its state in static members, so every
 * test opens with a ConductorScope that resets the clock and starts an empty log recording. The
 * chart builders below feed mapBPMChanges, whose result is read back from bpmChangeMap and from
 * the logged line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Conductor.h"
#include "SettingsSlot.h"
#include "ConductorScope.h"
#include "core/Json.h"

namespace {

json::Value chartWithSections(double bpm, const std::vector<json::Value>& sections) {
    json::Value song = {{"song", "Test"}, {"bpm", bpm}, {"notes", json::Value::array()}};
    for (const auto& s : sections)
        song["notes"].push_back(s);
    return song;
}

// The section carries bpm 0 beside a false changeBPM, so a reader that took the tempo without
// looking at the flag would add entries the tests do not expect.
json::Value plain(int steps = 16) { return {{"lengthInSteps", steps}, {"changeBPM", false}, {"bpm", 0}}; }
json::Value change(double bpm, int steps = 16) {
    return {{"lengthInSteps", steps}, {"changeBPM", true}, {"bpm", bpm}};
}

TEST(SongClockTempo, ChangingTheTempoSetsBeatAndStepLengths) {
    ConductorScope clock;
    // At the start tempo of 100 a beat lasts 60000 / 100 = 600 ms, and a step is a quarter of
    // that, 150 ms.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
    Conductor::changeBPM(150);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
}

TEST(SongClockTempo, ATempoThatIsNotAPositiveNumberIsIgnoredWithALogLine) {
    ConductorScope clock;
    Conductor::changeBPM(150);
    // After each bad value the tempo set before the loop must still stand. The four values must
    // leave exactly four log lines in total.
    for (double bad : {0.0, -120.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        Conductor::changeBPM(bad);
        EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
        EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
        EXPECT_TRUE(std::isfinite(Conductor::stepCrochet));
    }
    EXPECT_EQ(ConductorScope::countLogged("ignored the tempo"), 4u);
}

TEST(SongClockTempoMap, OnlySectionsThatChangeToANewTempoMakeEntries) {
    ConductorScope clock;
    Conductor::mapBPMChanges(chartWithSections(150, {plain(), plain(), change(180), plain()}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    // Two plain sections put the change at step 16 + 16 = 32. A step at 150 lasts 100 ms, hence
    // 3200 ms.
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 32);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].bpm, 180);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 3200);
    EXPECT_TRUE(logging::recordedContains("new BPM map BUDDY [{stepTime: 32, bpm: 180, songTime: 3200}]"));

    // The same tempo again is no change.
    Conductor::mapBPMChanges(chartWithSections(150, {plain(), change(150), plain()}));
    // The first call left one entry, so an empty map also shows that a new call does not keep the
    // old chart's entries.
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
}

TEST(SongClockTempoMap, SectionLengthsAndTheNewTempoOfTheChangingSectionCount) {
    ConductorScope clock;
    // 12 steps at 100 bpm = 1800 ms; the first section already changes, so it runs at 120.
    Conductor::mapBPMChanges(
        chartWithSections(100, {change(120, 12), plain(12), change(60, 8), change(240)}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 3u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 0);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 0);
    EXPECT_EQ(Conductor::bpmChangeMap[1].stepTime, 24);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[1].songTime, 3000); // 24 steps of 125 ms
    EXPECT_EQ(Conductor::bpmChangeMap[2].stepTime, 32);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[2].songTime, 5000); // + 8 steps of 250 ms
}

TEST(SongClockTempoMap, ASectionChangingToAnAbsentOrZeroTempoMakesItsEntryButCannotStopTheClock) {
    ConductorScope clock;
    // Absent differs from every tempo, 0 differs from absent: three entries, the sections timed at 150.
    json::Value noBpm = {{"lengthInSteps", 16}, {"changeBPM", true}};
    Conductor::mapBPMChanges(chartWithSections(150, {noBpm, change(0), plain(), change(180), plain()}));
    struct Entry {
        int stepTime;
        double bpm, songTime;
    };
    // A step at 150 lasts 100 ms, so steps 16 and 48 fall at 1600 and 4800 ms. The absent tempo is
    // stored as 0, just like the explicit one.
    const std::vector<Entry> expected = {{0, 0, 0}, {16, 0, 1600}, {48, 180, 4800}};
    ASSERT_EQ(Conductor::bpmChangeMap.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Conductor::bpmChangeMap[i].stepTime, expected[i].stepTime) << i;
        EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].bpm, expected[i].bpm) << i;
        EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].songTime, expected[i].songTime) << i;
    }
    EXPECT_TRUE(logging::recordedContains("new BPM map BUDDY [{stepTime: 0, bpm: 0, songTime: 0}, "
                                          "{stepTime: 16, bpm: 0, songTime: 1600}, "
                                          "{stepTime: 48, bpm: 180, songTime: 4800}]"));
}

struct SongClockSafeZone : SettingsSlot {};

TEST_F(SongClockSafeZone, TheFramesSettingGivesTheWidestWindowAndItsScale) {
    ConductorScope clock;
    struct Case {
        double frames;
        int safeFrames;
        double offset, scale;
    } cases[] = {{10, 10, 166, 1}, {5, 5, 83, 0.5}, {20, 20, 333, 333.0 / 166}, {20.9, 20, 333, 333.0 / 166}};
    // The offsets are frames * 1000 / 60 with the fraction dropped: 10 gives 166.67, so 166. The
    // scale is the offset over 166. The setting is cut to whole frames first: 20.9 must give 333
    // like 20, not the 348 of the uncut value.
    for (const auto& c : cases) {
        save().set("frames", c.frames);
        Conductor::recalculateTimings();
        EXPECT_EQ(Conductor::safeFrames, c.safeFrames) << c.frames;
        EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, c.offset) << c.frames;
        EXPECT_DOUBLE_EQ(Conductor::timeScale, c.scale) << c.frames;
    }
}

} // namespace
