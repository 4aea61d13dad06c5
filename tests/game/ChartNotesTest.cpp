#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "ChartNotes.h"
#include "Conductor.h"
#include "ConductorScope.h"
#include "Note.h"
#include "PlayState.h"
#include "flixel/FlxG.h"
#include "openfl/utils/Assets.h"
#include "support/Chart.h"

namespace {

// Notes over the note fixtures' atlases, at 120 beats a minute (a step of 125 ms).
struct ChartNotesTest : ::testing::Test {
    ConductorScope clock;

    void SetUp() override {
        openfl::Assets::setRoot("tests/fixtures/notes");
        FlxG::save.mutableData() = json::Value::object();
        PlayState::SONG = nullptr;
        PlayState::storyWeek = 0;
        Conductor::changeBPM(120);
    }
    void TearDown() override {
        FlxG::bitmap.clearCache();
        FlxG::save.mutableData() = json::Value::object();
        openfl::Assets::setRoot("");
    }

    static ChartNotes::Options options() {
        ChartNotes::Options o;
        o.stepMs = 125;
        o.songEndMs = 60000;
        return o;
    }
    static size_t pieces(const std::vector<ChartNotes::NotePtr>& notes) {
        size_t n = 0;
        for (const auto& note : notes)
            n += note->isSustainNote;
        return n;
    }
};

TEST_F(ChartNotesTest, HeadsAndPiecesComeInStrumOrderWithTheirSideLinksAndPlace) {
    const json::Value song = test::chart({test::section(false, {{900, 1, 0}, {100, 5, 300}}),
                                          test::section(true, {{100, 2, 0}, {500, 6, 0}})});
    const auto notes = ChartNotes::build(song, options());
    // 100 (lane 5: the player's), its two pieces at 225 and 350, 100 (the player's), 500 (lane 6: the
    // opponent's), 900 (the opponent's); the heads at 100 keep chart order.
    ASSERT_EQ(notes.size(), 6u);
    const double times[] = {100, 100, 225, 350, 500, 900};
    const bool player[] = {true, true, true, true, false, false};
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i]->strumTime, times[i]);
        EXPECT_EQ(notes[i]->mustPress, player[i]);
    }
    const auto& head = notes[0];
    EXPECT_EQ(head->noteData, 1);
    EXPECT_TRUE(head->isParent);
    EXPECT_EQ(head->sustainLength, 300);
    ASSERT_EQ(head->children.size(), 2u);
    EXPECT_EQ(notes[1]->noteData, 2);
    EXPECT_FALSE(notes[1]->isParent);
    for (int k = 0; k < 2; ++k) {
        const auto& piece = notes[static_cast<size_t>(2 + k)];
        EXPECT_TRUE(piece->isSustainNote);
        EXPECT_EQ(piece->parent, head);
        EXPECT_EQ(piece->spotInLine, k);
        EXPECT_EQ(head->children[static_cast<size_t>(k)].lock(), piece);
    }
    EXPECT_EQ(notes[2]->prevNote, head);
    EXPECT_EQ(notes[3]->prevNote, notes[2]);
    // The player's side stands in the right half.
    EXPECT_EQ(head->x, 50 + Note::swagWidth * 1 + FlxG::width / 2.0);
    EXPECT_EQ(notes[4]->x, 50 + Note::swagWidth * 2);
}

// Holds that overlap put pieces out of order among themselves and level with later heads: the notes still
// come in strum order, and notes of one time in the order they were made (a head, then its pieces).
TEST_F(ChartNotesTest, OverlappingHoldsAndHeadsOnTheirPiecesTimesKeepStrumOrderThenBuildOrder) {
    std::mt19937 rng(11);
    std::vector<test::NoteEntry> entries;
    // Made in this order: each head, then its pieces; kept as (time, lane, piece number or -1).
    std::vector<std::array<double, 3>> made;
    for (int i = 0; i < 300; ++i) {
        // Times on the step, so pieces fall level with other heads; some heads out of chart order.
        const double time = 125.0 * (rng() % 60);
        const int lane = static_cast<int>(rng() % 4);
        const double sustain = rng() % 3 == 0 ? 125.0 * (1 + rng() % 4) : 0;
        entries.push_back({time, static_cast<double>(lane), sustain});
        made.push_back({time, static_cast<double>(lane), -1});
        for (int k = 0; k < static_cast<int>(sustain / 125); ++k)
            made.push_back({time + 125.0 * (k + 1), static_cast<double>(lane), static_cast<double>(k)});
    }
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    const auto notes = ChartNotes::build(test::chart({test::section(true, entries)}), options());
    ASSERT_EQ(notes.size(), made.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(notes[i]->strumTime, made[i][0]);
        ASSERT_EQ(notes[i]->noteData, made[i][1]);
        ASSERT_EQ(notes[i]->isSustainNote, made[i][2] >= 0);
        if (notes[i]->isSustainNote) {
            ASSERT_EQ(notes[i]->spotInLine, made[i][2]);
        }
    }
}

TEST_F(ChartNotesTest, TheOffsetMovesEveryNoteButNoneBeforeTheStart) {
    auto o = options();
    o.offsetMs = -30;
    const auto notes = ChartNotes::build(test::chart({test::section(true, {{10, 0, 0}, {1000, 1, 0}})}), o);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->strumTime, 0);
    EXPECT_EQ(notes[1]->strumTime, 970);
}

TEST_F(ChartNotesTest, ThePreviewKeepsThePlayersSideAndEachHeadsChartTime) {
    auto o = options();
    o.opponent = false;
    o.charter = true;
    o.offsetMs = 20;
    const auto notes =
        ChartNotes::build(test::chart({test::section(false, {{100, 0, 0}, {200.6, 4, 130}})}), o);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_DOUBLE_EQ(notes[0]->strumTime, 220.6);
    EXPECT_EQ(notes[0]->baseStrum, 201);
    EXPECT_TRUE(notes[1]->isSustainNote);
    EXPECT_TRUE(notes[1]->mustPress);
}

// A damaged chart cannot ask for more hold pieces than the song has room for.
TEST_F(ChartNotesTest, AHoldStopsAtTheSongsEndAndItsPiecesAtTheFastestTempo) {
    const double huge = 1e308;
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double sustain, stepMs, songEndMs;
        size_t pieces;
        const char* logged;
    };
    const Case cases[] = {
        {"an ordinary hold", 500, 125, 60000, 4, nullptr},
        {"a hold past the end", huge, 125, 10000, (10000 - 1000) / 125, "Cut 1 holds at the song's end"},
        {"an endless hold", infinity, 125, 10000, (10000 - 1000) / 125, "Cut 1 holds"},
        {"a tempo of 1e308", 600, 60.0 / 1e308 * 1000 / 4, 60000, 600 / 15, "faster than a song can play"},
        {"no known end", huge, 600000, 0, static_cast<size_t>((ChartNotes::kLongestSongMs - 1000) / 600000),
         "Cut 1 holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logging::clearRecorded();
        auto o = options();
        o.stepMs = c.stepMs;
        o.songEndMs = c.songEndMs;
        json::Value song = test::chart({test::section(true, {})});
        song["notes"][0]["sectionNotes"].push_back(json::Value::array({1000, 0, c.sustain}));
        const auto notes = ChartNotes::build(song, o);
        EXPECT_EQ(pieces(notes), c.pieces);
        if (c.logged) {
            EXPECT_TRUE(logging::recordedContains(c.logged));
        }
        ASSERT_FALSE(notes.empty());
        EXPECT_LE(notes.back()->strumTime, c.songEndMs > 0 ? c.songEndMs : ChartNotes::kLongestSongMs);
    }
}

} // namespace
