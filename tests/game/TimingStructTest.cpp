/*
 * Turns tempo change events into a list of segments and checks the segments' bounds as well as the
 * lookups by beat and by time. The list is static and shared by the tests, so each one opens with
 * a ConductorScope and then builds what it needs. Lookups return pointers into that list, so a
 * pointer is good only until the list is built again. Beats and times treat a shared boundary
 * differently, and the last tests compare the lookups with a plain walk over the list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Event.h"
#include "ConductorScope.h"
#include "TimingStruct.h"

namespace {

constexpr double inf = TimingStruct::infinity;

// 64 beats at 150 BPM last 64 * 60 / 150 = 25.6 s, which is where the second segment has to start.
std::vector<Event> twoTempi() {
    return {Event("Init BPM", 0, 150, "BPM Change"), Event("faster", 64, 180, "BPM Change")};
}

TEST(TempoSegments, TwoTempoEventsGiveTwoGapFreeSegments) {
    ConductorScope clock;
    TimingStruct::buildFromEvents(twoTempi());
    ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
    const TimingStruct& a = TimingStruct::AllTimings[0];
    const TimingStruct& b = TimingStruct::AllTimings[1];
    EXPECT_DOUBLE_EQ(a.bpm, 150);
    EXPECT_DOUBLE_EQ(a.startBeat, 0);
    EXPECT_EQ(a.startStep, 0);
    EXPECT_DOUBLE_EQ(a.endBeat, 64);
    EXPECT_DOUBLE_EQ(a.startTime, 0);
    EXPECT_DOUBLE_EQ(a.length, 25.6);
    EXPECT_DOUBLE_EQ(b.bpm, 180);
    EXPECT_DOUBLE_EQ(b.startBeat, 64);
    // Four steps to a beat: 64 * 4 = 256.
    EXPECT_EQ(b.startStep, 256);
    EXPECT_EQ(b.endBeat, inf);
    EXPECT_DOUBLE_EQ(b.startTime, 25.6);
    EXPECT_EQ(b.length, inf);
}

TEST(TempoSegments, BoundaryBeatsGoToTheEarlierSegmentAndBoundaryTimesToTheLater) {
    ConductorScope clock;
    TimingStruct::buildFromEvents(twoTempi());
    // Taken after the build, since filling the list can move its elements.
    const TimingStruct* first = &TimingStruct::AllTimings[0];
    const TimingStruct* second = &TimingStruct::AllTimings[1];
    struct Case {
        double beat;
        const TimingStruct* expected;
    };
    // Beat 64 ends the first segment and starts the second. Both ends count as inside for beats,
    // so the earlier one wins.
    for (const Case& c : {Case{0, first}, Case{63.99, first}, Case{64, first}, Case{64.01, second},
                          Case{1e6, second}, Case{-0.01, nullptr}})
        EXPECT_EQ(TimingStruct::getTimingAtBeat(c.beat), c.expected) << "beat " << c.beat;
    struct TimeCase {
        double ms;
        const TimingStruct* expected;
    };
    // The lookup takes milliseconds while segments store seconds. A segment's end time is outside
    // it, so 25600 ms already belongs to the second.
    for (const TimeCase& c : {TimeCase{0, first}, TimeCase{25599.9, first}, TimeCase{25600, second},
                              TimeCase{1e9, second}, TimeCase{-1, nullptr}})
        EXPECT_EQ(TimingStruct::getTimingAtTimestamp(c.ms), c.expected) << "ms " << c.ms;
    EXPECT_TRUE(logging::recordedContains("Apparently -1 is out of any segs"));
}

TEST(TempoSegments, AnEmptyListFindsNothingAndTheTimeLookupLogsEachCall) {
    ConductorScope clock;
    // Nothing is built here, so this relies on the list being empty once the scope object exists.
    EXPECT_EQ(TimingStruct::getTimingAtBeat(0), nullptr);
    EXPECT_EQ(TimingStruct::getTimingAtTimestamp(0), nullptr);
    EXPECT_EQ(TimingStruct::getTimingAtTimestamp(500), nullptr);
    // Three lookups, two lines: the one by beat fails silently.
    EXPECT_EQ(ConductorScope::countLogged("is out of any segs"), 2u);
}

TEST(TempoSegments, OneEventMakesASegmentThatNeverEndsAndOtherEventTypesMakeNone) {
    ConductorScope clock;
    TimingStruct::buildFromEvents(
        {Event("Init BPM", 0, 120, "BPM Change"), Event("speed", 16, 2.2, "Scroll Speed Change")});
    ASSERT_EQ(TimingStruct::AllTimings.size(), 1u);
    EXPECT_EQ(TimingStruct::getTimingAtBeat(1e9), &TimingStruct::AllTimings[0]);
    EXPECT_EQ(TimingStruct::getTimingAtTimestamp(1e12), &TimingStruct::AllTimings[0]);

    // An end of -1 stands for no end and is stored as infinity, as is the length.
    TimingStruct segment(4, 120, -1, 0);
    EXPECT_EQ(segment.endBeat, inf);
    EXPECT_EQ(segment.length, inf);
    // Constructed directly, a segment keeps step 0; the 256 in the first test is filled in by the
    // build.
    EXPECT_EQ(segment.startStep, 0);
}

TEST(TempoSegments, EventsSavedOutOfOrderGiveTheSameSegmentsAsOrderedOnes) {
    ConductorScope clock;
    // In order, the starts are 0 s, 25.6 s and, after 32 beats at 180 BPM, about 36.27 s.
    TimingStruct::buildFromEvents({Event("c", 96, 90, "BPM Change"), Event("Init BPM", 0, 150, "BPM Change"),
                                   Event("b", 64, 180, "BPM Change")});
    // A copy, because the next build refills the same static list.
    const std::vector<TimingStruct> shuffled = TimingStruct::AllTimings;
    TimingStruct::buildFromEvents({Event("Init BPM", 0, 150, "BPM Change"), Event("b", 64, 180, "BPM Change"),
                                   Event("c", 96, 90, "BPM Change")});
    ASSERT_EQ(shuffled.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(shuffled[i].startBeat, TimingStruct::AllTimings[i].startBeat);
        EXPECT_DOUBLE_EQ(shuffled[i].startTime, TimingStruct::AllTimings[i].startTime);
        EXPECT_DOUBLE_EQ(shuffled[i].bpm, TimingStruct::AllTimings[i].bpm);
        // Taken in saved order, a segment from beat 96 to beat 0 would get a negative length.
        EXPECT_GE(shuffled[i].length, 0);
    }
    // Every time from 0 on finds a segment.
    for (double ms = 0; ms < 60000; ms += 250)
        EXPECT_NE(TimingStruct::getTimingAtTimestamp(ms), nullptr) << ms;
}

TEST(TempoSegments, ChangesAtTheSamePositionKeepTheirSavedOrder) {
    ConductorScope clock;
    TimingStruct::buildFromEvents({Event("Init BPM", 0, 150, "BPM Change"), Event("x", 32, 200, "BPM Change"),
                                   Event("y", 32, 100, "BPM Change")});
    // The order shows in the tempos: sorting must leave 200 ahead of 100, although both sit at
    // beat 32.
    ASSERT_EQ(TimingStruct::AllTimings.size(), 3u);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[1].bpm, 200);
    // The middle segment starts and ends at 12.8 s (32 * 60 / 150). As the end is outside, no time
    // falls in it, and a lookup at 12800 ms goes on to the 100 BPM segment.
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[1].length, 0);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[2].bpm, 100);
}

TEST(TempoSegments, ChangesToATempoThatIsNotAPositiveNumberAreLeftOutWithALogLine) {
    ConductorScope clock;
    TimingStruct::buildFromEvents(
        {Event("Init BPM", 0, 150, "BPM Change"), Event("zero", 16, 0, "BPM Change"),
         Event("nan", 20, std::nan(""), "BPM Change"), Event("neg", 24, -60, "BPM Change")});
    ASSERT_EQ(TimingStruct::AllTimings.size(), 1u);
    // A rejected change must not close the segment before it either: the first one runs on past
    // beat 16 instead of ending there.
    EXPECT_EQ(TimingStruct::AllTimings[0].length, inf);
    EXPECT_EQ(ConductorScope::countLogged("ignored the BPM Change"), 3u);
}

TEST(TempoSegments, AChartsEventObjectsBuildTheSameWayAndAFirstChangeAfterBeatZeroStartsAtTimeZero) {
    ConductorScope clock;
    // The same build from JSON objects: an unknown key such as "extra" does no harm, and the
    // scroll speed entry makes no segment.
    const json::Value events = json::Value::array(
        {{{"name", "late"}, {"position", 8}, {"value", 120}, {"type", "BPM Change"}, {"extra", 1}},
         {{"name", "scroll"}, {"position", 0}, {"value", 2}, {"type", "Scroll Speed Change"}}});
    TimingStruct::buildFromEvents(events);
    ASSERT_EQ(TimingStruct::AllTimings.size(), 1u);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].startBeat, 8);
    // Time counts from the first tempo change, not from beat 0. So 0 ms finds the segment, while
    // beat 4, before its start at 8, finds none.
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].startTime, 0);
    EXPECT_EQ(TimingStruct::getTimingAtBeat(4), nullptr);
}

// The first segment in list order that holds the point, found by walking the whole list.
const TimingStruct* firstAtBeat(double beat) {
    // Both ends are inside, so on a shared boundary the walk stops at the earlier segment.
    for (const TimingStruct& t : TimingStruct::AllTimings)
        if (t.startBeat <= beat && beat <= t.endBeat) return &t;
    return nullptr;
}
// Start inside, end outside, with the stored seconds turned into milliseconds. An endless segment
// works without a special case, as infinity times 1000 is still infinity.
const TimingStruct* firstAtTime(double ms) {
    for (const TimingStruct& t : TimingStruct::AllTimings)
        if (ms >= t.startTime * 1000 && ms < (t.startTime + t.length) * 1000) return &t;
    return nullptr;
}

TEST(TempoSegments, LookupsFindTheFirstSegmentInListOrderOnEveryKindOfList) {
    ConductorScope clock;
    struct Case {
        const char* what;
        std::function<void()> build;
    } cases[] = {
        {"many segments, two at one beat, a late start",
         [] {
             std::vector<Event> events;
             // Entry 7 moves from beat 14 to 12, the beat of entry 6, which gives a segment of
             // zero length. The tempos cycle through 90, 97, 104, 111 and 118.
             for (int i = 0; i < 40; ++i)
                 events.emplace_back("t", 2.0 * i + (i == 7 ? -2 : 0), 90 + 7 * (i % 5), "BPM Change");
             TimingStruct::buildFromEvents(events, 1.5);
         }},
        {"built by hand out of order",
         [] {
             // The segments overlap: beat 5 lies in the one from 0 to 8 and in the endless one
             // from 4. The one added earlier must be returned, so a lookup can't assume a sorted
             // list.
             TimingStruct::addTiming(8, 120, 16, 4);
             TimingStruct::addTiming(0, 60, 8, 0);
             TimingStruct::addTiming(4, 200, -1, 2);
         }},
        {"one endless segment", [] { TimingStruct::addTiming(0, 150, -1, 0); }},
        {"none", [] {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // addTiming adds to what is there, so segments of the case before would otherwise stay in
        // the list.
        TimingStruct::clearTimings();
        c.build();
        // Steps of 0.25 are exact in binary, so whole beats, and with them the segment boundaries,
        // are hit exactly.
        for (double beat = -1; beat <= 90; beat += 0.25)
            EXPECT_EQ(TimingStruct::getTimingAtBeat(beat), firstAtBeat(beat)) << "beat " << beat;
        for (double ms = -500; ms <= 60000; ms += 37.5)
            EXPECT_EQ(TimingStruct::getTimingAtTimestamp(ms), firstAtTime(ms)) << ms << " ms";
        // Start times seldom fall on the 37.5 ms grid, so each segment's own start is tried as
        // well.
        for (const TimingStruct& t : TimingStruct::AllTimings) {
            EXPECT_EQ(TimingStruct::getTimingAtBeat(t.startBeat), firstAtBeat(t.startBeat));
            EXPECT_EQ(TimingStruct::getTimingAtTimestamp(t.startTime * 1000),
                      firstAtTime(t.startTime * 1000));
        }
    }
}

} // namespace
