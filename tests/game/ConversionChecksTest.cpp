/*
 * Exercises Song::conversionChecks(), which upgrades a chart's JSON in place: it builds the list
 * of event objects, turns tempo changes of sections into events and gives short notes a fourth
 * item. The outcome depends on the shared timing list as well as on the chart, so each test opens
 * a ConductorScope, adds the segments it needs and only then runs the upgrade. Results are
 * compared as written JSON where key order counts, and field by field elsewhere.
 */
#include <gtest/gtest.h>

#include "Song.h"
#include "ConductorScope.h"
#include "TimingStruct.h"
#include "core/Json.h"

namespace {

// Tempo 150, four sections; section 2 changes to 180. Notes of three items.
json::Value olderChart() {
    json::Value song = {{"song", "Old"}, {"bpm", 150}, {"notes", json::Value::array()}};
    for (int i = 0; i < 4; ++i) {
        // Each section has one note at its start: 16 steps are 4 beats, and at tempo 150 a beat
        // lasts 400 ms, hence 1600 ms per section.
        json::Value section = {{"lengthInSteps", 16},
                               {"changeBPM", i == 2},
                               {"bpm", i == 2 ? 180 : 150},
                               {"sectionNotes", json::Value::array({json::Value::array({i * 1600, 1, 0})})}};
        song["notes"].push_back(section);
    }
    return song;
}

std::vector<std::string> eventNames(const json::Value& song) {
    std::vector<std::string> names;
    // An event without a name still gets an entry, so the list keeps one item per event.
    for (const auto& e : song["eventObjects"])
        names.push_back(e.value("name", "(absent)"));
    return names;
}

TEST(ChartUpgrade, WithNoSegmentsOnlyTheFirstTempoEventIsAdded) {
    ConductorScope clock;
    json::Value song = olderChart();
    Song::conversionChecks(song);
    // No segment has been added, so the change to 180 in section 2 gives no event and the notes
    // below keep their three items.
    ASSERT_EQ(song["eventObjects"].size(), 1u);
    // The first event takes the chart's own tempo at beat 0. Comparing the text also fixes the
    // order of the keys.
    EXPECT_EQ(json::write(song["eventObjects"][0]),
              R"({"name":"Init BPM","position":0,"value":150,"type":"BPM Change"})");
    for (const auto& section : song["notes"])
        EXPECT_EQ(section["sectionNotes"][0].size(), 3u);
    // The logged line ends with the number of sections.
    EXPECT_EQ(ConductorScope::countLogged("conversion stuff Old 4"), 1u);
}

TEST(ChartUpgrade, WithASegmentFromBeatZeroSectionTempoChangesBecomeEvents) {
    ConductorScope clock;
    // This segment from beat 0 is the only difference in setup from the test above, and it is what
    // lets the sections convert.
    TimingStruct::addTiming(0, 150, -1, 0);
    json::Value song = olderChart();
    Song::conversionChecks(song);
    EXPECT_EQ(eventNames(song), (std::vector<std::string>{"Init BPM", "GRB BPM Change 2"}));
    // Two sections of 4 beats come before section 2, so its event sits on beat 8.
    EXPECT_DOUBLE_EQ(song["eventObjects"][1]["position"].get<double>(), 8);
    EXPECT_DOUBLE_EQ(song["eventObjects"][1]["value"].get<double>(), 180);
    EXPECT_TRUE(logging::recordedContains("converting changebpm for section 2"));
    for (const auto& section : song["notes"]) {
        ASSERT_EQ(section["sectionNotes"][0].size(), 4u);
        EXPECT_EQ(section["sectionNotes"][0][3], false);
    }
}

TEST(ChartUpgrade, WhenTheFirstSegmentStartsLaterNoSectionIsConverted) {
    ConductorScope clock;
    // Section 2 begins at beat 8, after this segment starts, and is still not converted: the start
    // of the first segment decides for the whole chart.
    TimingStruct::addTiming(4, 150, -1, 0);
    json::Value song = olderChart();
    Song::conversionChecks(song);
    EXPECT_EQ(eventNames(song), (std::vector<std::string>{"Init BPM"}));
    for (const auto& section : song["notes"])
        EXPECT_EQ(section["sectionNotes"][0].size(), 3u);
}

TEST(ChartUpgrade, ExistingEventsAreRebuiltInOrderAndConvertedOnesFollow) {
    ConductorScope clock;
    TimingStruct::addTiming(0, 150, -1, 0);
    json::Value song = olderChart();
    song["notes"][1]["changeBPM"] = true; // same tempo as the chart: no event
    // The keys come in another order and with an extra one. Rebuilt events hold name, position,
    // value and type in that order, so colour is dropped.
    song["eventObjects"] = json::Value::array({{{"name", "speed up"},
                                                {"type", "Scroll Speed Change"},
                                                {"position", 12},
                                                {"value", 2.5},
                                                {"colour", 3}},
                                               {{"type", "BPM Change"}, {"value", 150}}});
    Song::conversionChecks(song);
    // Two given events and one converted; no "Init BPM" is put in front, since the chart brought
    // events of its own.
    ASSERT_EQ(song["eventObjects"].size(), 3u);
    EXPECT_EQ(json::write(song["eventObjects"][0]),
              R"({"name":"speed up","position":12,"value":2.5,"type":"Scroll Speed Change"})");
    // A missing name stays missing; a missing position reads as 0.
    EXPECT_EQ(json::write(song["eventObjects"][1]), R"({"position":0,"value":150,"type":"BPM Change"})");
    EXPECT_EQ(song["eventObjects"][2]["name"], "GRB BPM Change 2");
}

TEST(ChartUpgrade, ASectionChangingToAnAbsentOrZeroTempoCountsAsAChangeAndKeepsTheRoundTrip) {
    ConductorScope clock;
    TimingStruct::addTiming(0, 150, -1, 0);
    json::Value song = olderChart();
    song["notes"][0]["changeBPM"] = true;
    song["notes"][0].erase("bpm");
    song["notes"][1]["changeBPM"] = true;
    song["notes"][1]["bpm"] = 0;
    // Copied before the upgrade changes the chart in place, to check later that no bpm key was
    // added or removed.
    const json::Value sectionsBefore = song["notes"];
    Song::conversionChecks(song);
    EXPECT_EQ(eventNames(song), (std::vector<std::string>{"Init BPM", "GRB BPM Change 0", "GRB BPM Change 1",
                                                          "GRB BPM Change 2"}));
    // The absent tempo of section 0 and the 0 of section 1 both read as 0, which differs from 150,
    // so each makes an event with value 0.
    EXPECT_DOUBLE_EQ(song["eventObjects"][1]["value"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(song["eventObjects"][2]["value"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(song["eventObjects"][3]["value"].get<double>(), 180);
    EXPECT_TRUE(logging::recordedContains("converting changebpm for section 0"));
    EXPECT_TRUE(logging::recordedContains("converting changebpm for section 1"));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(song["notes"][i].contains("bpm"), sectionsBefore[i].contains("bpm")) << i;

    // The unusable tempi make no segment: the chart still times from 150 to 180.
    TimingStruct::buildFromEvents(song["eventObjects"]);
    ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].bpm, 150);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[1].bpm, 180);

    // What the upgrade gives writes and reads back as the same tree.
    const json::Value again = Song::parseJSONshit(json::writeExact(json::Value{{"song", song}}));
    EXPECT_TRUE(json::sameValue(again["eventObjects"], song["eventObjects"]));
    EXPECT_TRUE(json::sameValue(again["notes"], song["notes"]));
}

TEST(ChartUpgrade, ShortNotesGainTheFourthItemAndLongerOnesKeepTheirs) {
    ConductorScope clock;
    TimingStruct::addTiming(0, 120, -1, 0);
    json::Value song = Song::parseJSONshit(R"({"song": {"song": "N", "bpm": 120, "notes": [
        {"sectionNotes": [[1000, 1], [1000, 2, 0, null], [1000, 3, 0, true, "x"], "not a note"]}]}})");
    Song::conversionChecks(song);
    // The first note lacks a third item, so null fills the gap before false. A null fourth item
    // becomes false, true and the trailing "x" stay, and an entry that is not a list passes
    // through unchanged.
    EXPECT_EQ(json::write(song["notes"][0]["sectionNotes"]),
              R"([[1000,1,null,false],[1000,2,0,false],[1000,3,0,true,"x"],"not a note"])");
}

TEST(ChartUpgrade, ARecordWithoutSectionsOnlyGetsItsEvents) {
    ConductorScope clock;
    TimingStruct::addTiming(0, 120, -1, 0);
    json::Value song = {{"song", "Empty"}, {"bpm", 120}};
    Song::conversionChecks(song);
    EXPECT_EQ(song["eventObjects"].size(), 1u);
    // Looking for sections must not create the key, and the log below counts 0 of them.
    EXPECT_FALSE(song.contains("notes"));
    EXPECT_TRUE(logging::recordedContains("conversion stuff Empty 0"));
}

} // namespace
