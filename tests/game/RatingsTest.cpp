/*
 * Pins the numeric edges of Ratings: the judgement a timing offset earns, the rank and grade that
 * follow from the counters and the accuracy, and the score line under different settings. The
 * judgement tests are plain calls, while the rank and score line tests need a fixture, because
 * their results also depend on saved settings and on static fields of Conductor and
 * PlayStateChangeables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Conductor.h"
#include "PlayStateChangeables.h"
#include "Ratings.h"
#include "SettingsSlot.h"

namespace {

// At scale 1 the judgement changes at 45, 90 and 135 ms, and a bound belongs to the worse side:
// 44.999 is sick, 45 is good. The scale multiplies the bounds, so 0.5 gives 22.5, 45 and 67.5.
// There is no outer limit: 500 and NaN still get the lowest judgement.
TEST(Judgement, WindowsAreExactAndSymmetric) {
    struct Case {
        double offset;
        double scale;
        const char* expected;
    };
    for (const Case& c : {Case{0, 1, "sick"}, Case{44.999, 1, "sick"}, Case{-44.999, 1, "sick"},
                          Case{45, 1, "good"}, Case{-45, 1, "good"}, Case{89.999, 1, "good"},
                          Case{90, 1, "bad"}, Case{-90, 1, "bad"}, Case{135, 1, "shit"}, Case{-135, 1, "shit"},
                          Case{166, 1, "shit"}, Case{-166, 1, "shit"}, Case{500, 1, "shit"},
                          Case{-500, 1, "shit"}, Case{22.4, 0.5, "sick"}, Case{22.5, 0.5, "good"},
                          Case{30, 0.5, "good"}, Case{45, 0.5, "bad"}, Case{67.5, 0.5, "shit"},
                          Case{70, 0.5, "shit"}, Case{std::nan(""), 1, "shit"}})
        EXPECT_EQ(Ratings::checkRating(c.offset, c.scale), c.expected) << c.offset << " at scale " << c.scale;
}

TEST(Judgement, ACustomSafeZoneOverridesTheClockScale) {
    const double before = Conductor::timeScale;
    Conductor::timeScale = 1.2;
    // A zone of 166 means scale 1, so 50 is past the 45 ms window although the clock scale is 1.2.
    // The next call has no zone and uses the clock: 45 * 1.2 = 54.
    EXPECT_EQ(Ratings::CalculateRating(50, 166.0), "good");
    EXPECT_EQ(Ratings::CalculateRating(50), "sick"); // window 54 ms
    // The automatic player's zone at 5 safe frames is 83 ms: half the windows.
    EXPECT_EQ(Ratings::CalculateRating(30, 83.0), "good");
    // A failed EXPECT does not leave the test, so the static scale is restored in that case too.
    Conductor::timeScale = before;
}

class Rank : public SettingsSlot {
protected:
    // The tests write these static fields directly; TearDown also runs after a failed assertion,
    // so later tests start from 10 and false.
    void TearDown() override {
        Conductor::safeFrames = 10;
        PlayStateChangeables::botPlay = false;
        SettingsSlot::TearDown();
    }
};

TEST_F(Rank, ComboRankAndGradeFollowTheCountersAndTheThresholds) {
    struct Case {
        JudgementCounts counts;
        double accuracy;
        const char* expected;
    };
    // The first counter is the misses: 1 to 9 give SDCB, 10 gives Clear, and with 0 the other
    // three decide. Grade thresholds are inclusive: 60 is a C where 59.99 is a D, and 99.9935
    // reaches the top grade where 99.99349 does not.
    for (const Case& c : {
             Case{{0, 0, 0, 0}, 100, "(MFC) AAAAA"},
             Case{{0, 1, 0, 0}, 99.97, "(GFC) AAAA."},
             Case{{0, 5, 1, 0}, 99.9935, "(FC) AAAAA"},
             Case{{0, 0, 0, 2}, 99.99349, "(FC) AAAA:"},
             Case{{3, 0, 0, 0}, 59.99, "(SDCB) D"},
             Case{{9, 0, 0, 0}, 60, "(SDCB) C"},
             Case{{10, 0, 0, 0}, 70, "(Clear) B"},
             Case{{1, 0, 0, 0}, 99.955, "(SDCB) AAAA"},
             Case{{1, 0, 0, 0}, 99.9, "(SDCB) AAA:"},
             Case{{1, 0, 0, 0}, 99.8, "(SDCB) AAA."},
             Case{{1, 0, 0, 0}, 99.7, "(SDCB) AAA"},
             Case{{1, 0, 0, 0}, 99, "(SDCB) AA:"},
             Case{{1, 0, 0, 0}, 96.5, "(SDCB) AA."},
             Case{{1, 0, 0, 0}, 93, "(SDCB) AA"},
             Case{{1, 0, 0, 0}, 90, "(SDCB) A:"},
             Case{{1, 0, 0, 0}, 85, "(SDCB) A."},
             Case{{1, 0, 0, 0}, 80, "(SDCB) A"},
             Case{{1, 0, 0, 0}, -5, "(SDCB) D"},
             // Accuracy 0 is "N/A" whatever the counters; NaN gets no grade.
             Case{{12, 3, 4, 5}, 0, "N/A"},
             Case{{0, 0, 0, 0}, std::nan(""), "(MFC)"},
         })
        EXPECT_EQ(Ratings::GenerateLetterRank(c.accuracy, c.counts, false), c.expected) << c.accuracy;
}

TEST_F(Rank, TheBotPlaySettingHidesTheRankOutsideAReplay) {
    save().set("botplay", true);
    EXPECT_EQ(Ratings::GenerateLetterRank(50, {}, false), "BotPlay");
    EXPECT_EQ(Ratings::GenerateLetterRank(50, {}, true), "(MFC) D");
    // Accuracy 0 takes precedence over the BotPlay text.
    EXPECT_EQ(Ratings::GenerateLetterRank(0, {}, false), "N/A");
}

TEST_F(Rank, ScoreLineTexts) {
    const JudgementCounts twoMisses{2, 0, 0, 0};

    save().set("npsDisplay", true);
    save().set("accuracyDisplay", true);
    EXPECT_EQ(Ratings::CalculateRanking(12350, 12000, 4, 7, 97.5, twoMisses, false),
              "NPS: 4 (Max 7) | Score:12350 | Combo Breaks:2 | Accuracy:97.5 % | (SDCB) AA.");
    EXPECT_EQ(Ratings::CalculateRanking(0, 0, 0, 0, 0, {}, false),
              "NPS: 0 (Max 0) | Score:0 | Combo Breaks:0 | Accuracy:0 % | N/A");
    // Rounded to two decimals, half up.
    EXPECT_EQ(Ratings::CalculateRanking(1, 1, 0, 0, 88.125, {}, false),
              "NPS: 0 (Max 0) | Score:1 | Combo Breaks:0 | Accuracy:88.13 % | (MFC) A.");

    save().set("npsDisplay", false);
    save().set("accuracyDisplay", false);
    EXPECT_EQ(Ratings::CalculateRanking(12350, 12000, 4, 7, 97.5, twoMisses, false), "Score:12350");
    Conductor::safeFrames = 12;
    // With safeFrames at 12 instead of 10, the second score is added in parentheses.
    EXPECT_EQ(Ratings::CalculateRanking(12350, 12000, 4, 7, 97.5, twoMisses, false), "Score:12350 (12000)");
}

TEST_F(Rank, AnAutomaticRunShowsOnlyTheNotesPerSecondUnlessItIsAReplay) {
    PlayStateChangeables::botPlay = true;
    save().set("accuracyDisplay", true);
    // With the notes per second switched off as well, nothing is left, not even a separator.
    EXPECT_EQ(Ratings::CalculateRanking(500, 500, 4, 7, 97.5, {}, false), "");
    save().set("npsDisplay", true);
    EXPECT_EQ(Ratings::CalculateRanking(500, 500, 4, 7, 97.5, {}, false), "NPS: 4 (Max 7)");
    EXPECT_EQ(Ratings::CalculateRanking(500, 500, 4, 7, 97.5, {}, true),
              "NPS: 4 (Max 7) | Score:500 | Combo Breaks:0 | Accuracy:97.5 % | (MFC) AA.");
}

} // namespace
