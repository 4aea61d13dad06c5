#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "DiffCalc.h"
#include "core/Log.h"
#include "support/Chart.h"

namespace {

// A chart of one section per list of [time, lane, sustain] notes, all with the same mustHitSection.
json::Value chart(const std::vector<std::vector<json::Value>>& sections, bool mustHit = false) {
    json::Value song = test::chart({}, "Test");
    for (const auto& notes : sections) {
        json::Value section = test::section(mustHit);
        for (const auto& n : notes)
            section["sectionNotes"].push_back(n);
        song["notes"].push_back(std::move(section));
    }
    return song;
}

// Alternating lanes 0 to 3 every `gap` ms for `count` notes.
json::Value stream(double gap, int count, double sustain = 0) {
    std::vector<json::Value> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(json::Value::array({i * gap, i % 4, sustain}));
    return chart({notes});
}

int keptNotes(const json::Value& song) {
    logging::clearRecorded();
    logging::startRecording();
    DiffCalc::CalculateDiff(song);
    int kept = -1;
    for (const auto& line : logging::recorded())
        if (line.text.rfind("calcuilafjwaf ", 0) == 0) kept = std::stoi(line.text.substr(14));
    logging::stopRecording();
    logging::clearRecorded();
    return kept;
}

TEST(DifficultyEstimate, ChartsWithNothingToRate) {
    EXPECT_EQ(DiffCalc::CalculateDiff(nullptr), 0); // a chart that failed to load
    EXPECT_EQ(DiffCalc::CalculateDiff(json::Value{{"song", "x"}}), 0);
    EXPECT_EQ(DiffCalc::CalculateDiff(chart({})), 0);
    // Sections whose notes the filter drops all.
    EXPECT_EQ(DiffCalc::CalculateDiff(chart({{json::Value::array({0, 6, 0})}})), 0);
    // Kept notes all within 250 ms: no slices, so the bisection finds its floor.
    EXPECT_EQ(DiffCalc::CalculateDiff(chart({{json::Value::array({1000, 1, 0})}})), 0.01);
    EXPECT_EQ(DiffCalc::CalculateDiff(stream(50, 5)), 0.01);
}

TEST(DifficultyEstimate, DenserChartsRateHigher) {
    const double slow = DiffCalc::CalculateDiff(stream(500, 60));
    const double fast = DiffCalc::CalculateDiff(stream(125, 240));
    const double faster = DiffCalc::CalculateDiff(stream(60, 500));
    EXPECT_GT(slow, 0.01);
    EXPECT_GT(fast, slow);
    EXPECT_GT(faster, fast);
    EXPECT_LE(faster, 100);
    // The same chart always gets the same number.
    EXPECT_EQ(DiffCalc::CalculateDiff(stream(125, 240)), fast);
}

TEST(DifficultyEstimate, TheTargetAccuracyIsCappedAndDefaults) {
    const json::Value song = stream(100, 200);
    EXPECT_EQ(DiffCalc::CalculateDiff(song, 0.99), DiffCalc::CalculateDiff(song, 0.965));
    EXPECT_EQ(DiffCalc::CalculateDiff(song), DiffCalc::CalculateDiff(song, 0.93));
    EXPECT_LT(DiffCalc::CalculateDiff(song, 0.5), DiffCalc::CalculateDiff(song, 0.93));
}

TEST(DifficultyEstimate, HeldNotesCountOnceAtTheirStart) {
    EXPECT_EQ(DiffCalc::CalculateDiff(stream(100, 200, 0)), DiffCalc::CalculateDiff(stream(100, 200, 900)));
}

TEST(DifficultyEstimate, NotesOutOfOrderByLessThanAMillisecondRateAsInOrder) {
    std::vector<json::Value> ordered, swapped;
    for (int i = 0; i < 100; ++i) {
        ordered.push_back(json::Value::array({i * 150.0, i % 4, 0}));
        ordered.push_back(json::Value::array({i * 150.0 + 0.5, (i + 1) % 4, 0}));
        swapped.push_back(ordered[ordered.size() - 1]);
        swapped.push_back(ordered[ordered.size() - 2]);
    }
    EXPECT_EQ(DiffCalc::CalculateDiff(chart({swapped})), DiffCalc::CalculateDiff(chart({ordered})));
    EXPECT_EQ(DiffCalc::lastDiffHandOne.size(), 59u); // 14.85 s of chart in quarter seconds
}

TEST(DifficultyEstimate, TheLaneFilterFollowsTheSection) {
    std::vector<json::Value> everyLane;
    for (int lane = 0; lane < 8; ++lane)
        everyLane.push_back(json::Value::array({lane * 100.0, lane, 0}));
    EXPECT_EQ(keptNotes(chart({everyLane}, true)), 5);  // lanes 3 to 7
    EXPECT_EQ(keptNotes(chart({everyLane}, false)), 5); // lanes 0 to 4

    // Kept notes in lanes 4 to 7 stretch the chart's span but load no hand.
    std::vector<json::Value> notes;
    for (int i = 0; i < 16; ++i)
        notes.push_back(json::Value::array({i * 125.0, 3, 0}));
    DiffCalc::CalculateDiff(chart({notes}, true));
    const size_t slices = DiffCalc::lastDiffHandTwo.size();
    notes.push_back(json::Value::array({10000, 7, 0}));
    const double stretched = DiffCalc::CalculateDiff(chart({notes}, true));
    EXPECT_GT(DiffCalc::lastDiffHandTwo.size(), slices);
    EXPECT_TRUE(DiffCalc::lastDiffHandOne.size() == DiffCalc::lastDiffHandTwo.size());
    EXPECT_GT(stretched, 0);
}

TEST(DifficultyEstimateParts, SearchAndFingerLoad) {
    EXPECT_EQ(DiffCalc::findStupid(3, {1, 2, 4}), -1);
    EXPECT_EQ(DiffCalc::findStupid(2, {1, 2, 2, 2}), 1);
    EXPECT_EQ(DiffCalc::findStupid(1, {}), -1);

    const std::vector<double> column{100, 200, 300};
    struct Case {
        std::vector<SmallNote> notes;
        std::vector<double> column;
        double expected;
    };
    for (const Case& c : {
             Case{{}, column, 0}, Case{{SmallNote(100, 0)}, {}, 0},
             Case{{SmallNote(150, 0)}, column, 0}, // not in the column (a hand's last note)
             Case{{SmallNote(5, 0)}, {5, 5}, 0},   // the differences add up to 0
             Case{{SmallNote(100, 0), SmallNote(200, 0)}, column, 13.75}, // 1375 x 2 / 200
             Case{{SmallNote(300, 0)}, column, -1375.0 / 300},            // past the end reads 0
         })
        EXPECT_EQ(DiffCalc::fingieCalc(c.notes, c.column), c.expected);
}

TEST(DifficultyEstimateParts, SmoothingPointsAndBisection) {
    std::vector<double> three{3, 3, 3};
    DiffCalc::smoothBrain(three, 0);
    EXPECT_EQ(three, (std::vector<double>{1, 2, 3}));
    std::vector<double> rising{2, 4, 6};
    DiffCalc::smoothBrainTwo(rising);
    EXPECT_EQ(rising, (std::vector<double>{1, 3, 5}));
    std::vector<double> none;
    DiffCalc::smoothBrainTwo(none);
    EXPECT_TRUE(none.empty());

    EXPECT_DOUBLE_EQ(DiffCalc::calcuate(10, {5, 20}, {2, 3}), 2 + 3 * std::pow(0.5, 1.2));
    // Weights past their end read 0.
    EXPECT_EQ(DiffCalc::calcuate(10, {5, 5}, {2}), 2);
    EXPECT_EQ(DiffCalc::calcuate(10, {}, {}), 0);

    EXPECT_EQ(DiffCalc::chisel(0.9, {}, {}, {}, {}, 0), 0.006103515625);
    const double skill = DiffCalc::chisel(0.5, {10}, {}, {1}, {}, 1);
    EXPECT_NEAR(skill, 10 * std::pow(0.5, 1 / 1.2), 0.01);
}

} // namespace

namespace {

// A chart of `count` notes on both sides from a fixed little generator: gaps of 20 to 200 ms, now and
// then a break of `breakMs`, any of the eight lanes, some held.
json::Value busyChart(int count, double breakMs) {
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    std::vector<std::vector<json::Value>> sections(1);
    double time = 0;
    for (int i = 0; i < count; ++i) {
        time += 20 + static_cast<double>(next(181));
        if (next(97) == 0) time += breakMs;
        if (sections.back().size() == 16) sections.emplace_back();
        sections.back().push_back(json::Value::array({time, next(8), next(5) == 0 ? 300 : 0}));
    }
    json::Value song = {{"song", "Busy"}, {"notes", json::Value::array()}};
    for (size_t s = 0; s < sections.size(); ++s) {
        json::Value section = {{"mustHitSection", s % 3 == 0}, {"sectionNotes", json::Value::array()}};
        for (const auto& n : sections[s])
            section["sectionNotes"].push_back(n);
        song["notes"].push_back(section);
    }
    return song;
}

double sum(const std::vector<double>& values) {
    double s = 0;
    for (double v : values)
        s += v;
    return s;
}

// A chart with one more note of the first hand at `at` (that hand's last, so no finger load of its own),
// and 300 ms later a kept note of no hand that ends the chart.
json::Value withFarNotes(json::Value song, double at) {
    json::Value section = {{"mustHitSection", false},
                           {"sectionNotes", json::Value::array({json::Value::array({at, 0, 0}),
                                                                json::Value::array({at + 300, 4, 0})})}};
    song["notes"].push_back(section);
    return song;
}

TEST(DifficultyEstimate, TheSameChartsRateAsTheyAlwaysHave) {
    struct Case {
        int notes;
        double breakMs;
        double rating;
        size_t slices;
        double handOne, handTwo; // the sums of the smoothed slice values
    };
    const Case cases[] = {
        {3000, 0, 7.14, 1320, 3830.656955994586, 4851.8155507951651},
        {3000, 4000, 6.81, 1896, 3734.8495659516002, 4748.1324210288058},
        {800, 1500, 6.79, 401, 999.84544663666395, 1213.1218294398909},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        EXPECT_EQ(DiffCalc::CalculateDiff(busyChart(c.notes, c.breakMs)), c.rating);
        EXPECT_EQ(DiffCalc::lastDiffHandOne.size(), c.slices);
        EXPECT_EQ(DiffCalc::lastDiffHandTwo.size(), c.slices);
        EXPECT_EQ(sum(DiffCalc::lastDiffHandOne), c.handOne);
        EXPECT_EQ(sum(DiffCalc::lastDiffHandTwo), c.handTwo);
    }
}

TEST(DifficultyEstimate, ANoteFarInTheFutureIsRatedWithoutGrowingTheLists) {
    const json::Value song = busyChart(400, 1500);
    const double near = DiffCalc::CalculateDiff(withFarNotes(song, 120000));
    EXPECT_GT(DiffCalc::lastDiffHandOne.size(), 400u) << "an ordinary chart keeps a value per slice";
    for (double far : {1e9, 1e14}) {
        SCOPED_TRACE(far);
        EXPECT_EQ(DiffCalc::CalculateDiff(withFarNotes(song, far)), near);
        EXPECT_LE(DiffCalc::lastDiffHandOne.size(), 5u * 402);
        EXPECT_EQ(DiffCalc::lastDiffHandOne.size(), DiffCalc::lastDiffHandTwo.size());
    }
    // Past what a time in ms can tell apart, and before the chart's start.
    for (double far : {1e300, -1e14}) {
        SCOPED_TRACE(far);
        EXPECT_GT(DiffCalc::CalculateDiff(withFarNotes(song, far)), 0);
        EXPECT_LE(DiffCalc::lastDiffHandOne.size(), 5u * 402);
    }
}

TEST(DifficultyEstimate, ANoteWithNoPlaceInTimeIsLeftOut) {
    const json::Value song = busyChart(400, 0);
    const double rating = DiffCalc::CalculateDiff(song);
    EXPECT_EQ(DiffCalc::CalculateDiff(withFarNotes(song, std::numeric_limits<double>::infinity())), rating);
}

} // namespace
