/*
 * Pins the rules that turn a press, a miss or a bot's decision into rating, score, health,
 * accuracy and a replay row. Most tests call Judgement with plain values: a note's timing, the
 * song position and a settings snapshot, so no running play is needed. The tests of press choice
 * build real notes and need assets. The last fixture checks how the snapshot itself is gathered
 * from the play's statics and the save.
 */
#include "Judgement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Conductor.h"
#include "ConvertScore.h"
#include "EtternaFunctions.h"
#include "Note.h"
#include "PlayStateChangeables.h"
#include "flixel/FlxG.h"
#include "openfl/utils/Assets.h"

namespace {

// Fields not named here keep their defaults, among them a safe zone of 166 ms that later tests
// rely on.
JudgementSettings settings(double timeScale = 1, int accuracyMod = 0, bool instakill = false) {
    JudgementSettings s;
    s.timeScale = timeScale;
    s.accuracyMod = accuracyMod;
    s.instakill = instakill;
    return s;
}

// The last field marks a piece of a hold; false makes this a whole note, even when it has a
// sustain length.
NoteTiming head(double strumTime, int lane = 0, double sustainLength = 0) {
    return {strumTime, lane, sustainLength, false};
}

TEST(Judgement, APressIsJudgedByItsDistanceFromTheNoteAtTheWindowEdges) {
    struct Case {
        double timing;
        double timeScale;
        const char* rating;
        int score;
        double health;
        double accuracy; // by judgement
    };
    // The windows are 45, 90 and 135 ms times the scale, and a timing right on an edge belongs to
    // the worse rating. At scale 0.5 an offset of -45 ms equals the second edge and is "bad".
    // There is no outer limit: 500 ms is still rated and not turned into a miss.
    const Case cases[] = {
        {0, 1, "sick", 350, 0, 1},
        {44.999, 1, "sick", 350, 0, 1},
        {-44.999, 1, "sick", 350, 0, 1},
        {45, 1, "good", 200, 0, 0.75},
        {-45, 1, "good", 200, 0, 0.75},
        {89.999, 1, "good", 200, 0, 0.75},
        {90, 1, "bad", 0, -0.08, 0.5},
        {-134.999, 1, "bad", 0, -0.08, 0.5},
        {135, 1, "shit", -300, -0.16, -1},
        {-166, 1, "shit", -300, -0.16, -1},
        {500, 1, "shit", -300, -0.16, -1},
        // 5 safe frames: windows of 22.5, 45 and 67.5 ms.
        {22.4, 0.5, "sick", 350, 0, 1},
        {22.5, 0.5, "good", 200, 0, 0.75},
        {-45, 0.5, "bad", 0, -0.08, 0.5},
        {67.5, 0.5, "shit", -300, -0.16, -1},
        // 20 safe frames: twice as wide.
        {89.9, 2, "sick", 350, 0, 1},
        {179.9, 2, "good", 200, 0, 0.75},
        {270, 2, "shit", -300, -0.16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timing << " ms at scale " << c.timeScale);
        // A note at 0 keeps the timings exact.
        const HitOutcome out = Judgement::hit(head(0, 2, 300), c.timing, settings(c.timeScale));
        EXPECT_EQ(out.rating, c.rating);
        EXPECT_EQ(out.score, c.score);
        EXPECT_DOUBLE_EQ(out.health, c.health);
        EXPECT_DOUBLE_EQ(out.accuracy, c.accuracy);
        // Of the ratings tested here "shit" alone breaks the combo; "bad" costs health but keeps
        // it.
        EXPECT_EQ(out.breaksCombo, std::string(c.rating) == "shit");
        EXPECT_FALSE(out.kills);
        EXPECT_DOUBLE_EQ(out.timing, c.timing);
        // A replay row holds strum time, sustain length, lane and timing, in that order.
        EXPECT_EQ(out.replayNote, (std::array<double, 4>{0, 300, 2, c.timing}));
    }
}

TEST(Judgement, TheSecondScoreKeepsTheWindowsOfTenSafeFrames) {
    // 100 ms late at scale 2 is "good" for the score, "bad" for the reference points.
    const HitOutcome out = Judgement::hit(head(1000), 1100, settings(2));
    EXPECT_EQ(out.rating, "good");
    EXPECT_EQ(out.score, 200);
    // At scale 1 the window for "bad" runs from 90 to 135 ms, so the same 100 ms earns 0 reference
    // points against 200 in the score.
    EXPECT_EQ(out.scoreDef, 0);
    struct Case {
        double timing;
        int points;
    };
    // NaN compares false with any window, so it has to end in the worst class and not in the best.
    for (const Case& c : {Case{0, 350}, Case{-44.9, 350}, Case{45, 200}, Case{90, 0}, Case{-135, -300},
                          Case{std::nan(""), -300}}) {
        SCOPED_TRACE(c.timing);
        EXPECT_EQ(ConvertScore::convertScore(c.timing), c.points);
    }
}

TEST(Judgement, TheComplexModeWeighsAHitByTheTimingCurveAndOtherModesByNothing) {
    struct Case {
        double timing;
        double timeScale;
    };
    for (const Case& c :
         {Case{-3, 1}, Case{30, 1}, Case{500, 1}, Case{-30, 1}, Case{-120, 1}, Case{-30, 0.5}}) {
        SCOPED_TRACE(c.timing);
        // Accuracy mode 1 uses the curve. The rating still comes from the windows, so a hit can be
        // rated well and weigh less than 1.
        const HitOutcome out = Judgement::hit(head(2000), 2000 + c.timing, settings(c.timeScale, 1));
        // Early and late weigh the same: the curve takes the size of the offset.
        EXPECT_DOUBLE_EQ(out.accuracy, EtternaFunctions::wife3(std::abs(c.timing), c.timeScale));
    }
    // 3 ms lies in the flat start of the curve, which reaches to 5 ms at scale 1, so the weight is
    // exactly 1.
    EXPECT_DOUBLE_EQ(Judgement::hit(head(2000), 1997, settings(1, 1)).accuracy, 1);
    EXPECT_NEAR(Judgement::hit(head(2000), 1970, settings(1, 1)).accuracy, 0.97, 0.005);
    EXPECT_NEAR(Judgement::hit(head(2000), 2030, settings(1, 1)).accuracy, 0.97, 0.005);
    EXPECT_LT(Judgement::hit(head(2000), 2080, settings(1, 1)).accuracy, 0)
        << "80 ms late is past the curve's knee";
    EXPECT_DOUBLE_EQ(Judgement::hit(head(2000), 2500, settings(1, 1)).accuracy, -5.5);
    // Mode 2 is neither the simple nor the complex one: a hit weighs 0 whether it is perfect or
    // far off.
    EXPECT_DOUBLE_EQ(Judgement::hit(head(2000), 2500, settings(1, 2)).accuracy, 0);
    EXPECT_DOUBLE_EQ(Judgement::hit(head(2000), 2000, settings(1, 2)).accuracy, 0);
}

TEST(Judgement, InTheInstakillSongAShitHitKillsAndABadOneIsFree) {
    // 200 ms is past the 135 ms edge, so this hit is rated "shit" and ends the play in this song.
    const HitOutcome shit = Judgement::hit(head(0), 200, settings(1, 0, true));
    EXPECT_TRUE(shit.kills);
    EXPECT_TRUE(shit.breaksCombo);
    const HitOutcome bad = Judgement::hit(head(0), 100, settings(1, 0, true));
    EXPECT_EQ(bad.rating, "bad");
    EXPECT_FALSE(bad.kills);
    // In other songs a "bad" hit takes 0.08 health; here the toll is lifted.
    EXPECT_DOUBLE_EQ(bad.health, 0);
    // No value means that an empty press costs nothing at all, which callers must tell apart from
    // a number. Outside the instakill song it takes 0.2.
    EXPECT_FALSE(Judgement::emptyPressToll(settings(1, 0, true)).has_value());
    EXPECT_EQ(Judgement::emptyPressToll(settings()), -0.2);
}

TEST(Judgement, ASustainPieceEarnsOnePointAndBooksNoLength) {
    // The piece is hit 150 ms late, which rates as "shit", yet the penalties of that rating must
    // not reach score, health or combo.
    const NoteTiming piece{1150, 3, 600, true};
    for (int mod : {0, 1}) {
        const HitOutcome out = Judgement::hit(piece, 1300, settings(1, mod));
        EXPECT_EQ(out.rating, "shit") << "the rating is still written on the piece";
        EXPECT_DOUBLE_EQ(out.accuracy, 1);
        EXPECT_EQ(out.score, 0);
        EXPECT_DOUBLE_EQ(out.health, 0);
        EXPECT_FALSE(out.breaksCombo);
        // The length is booked as -1 although the piece carries 600, so the row can be told from
        // that of a whole note.
        EXPECT_EQ(out.replayNote, (std::array<double, 4>{1150, -1, 3, 150}));
    }
}

TEST(Judgement, AWatchedReplayBooksItsOwnTimingAndJudgementButScoresByTheSong) {
    // The recorded and the live timing are set far apart, 120 against 10 ms, so each result shows
    // which of the two it was read from.
    RecordedHit recorded;
    recorded.timing = 120;
    recorded.rating = "good";
    const HitOutcome out = Judgement::hit(head(1000), 1010, settings(1, 1), recorded);
    EXPECT_EQ(out.rating, "good");
    EXPECT_DOUBLE_EQ(out.timing, 120);
    EXPECT_TRUE(out.recordedTiming);
    EXPECT_DOUBLE_EQ(out.liveTiming, 10);
    // The score follows the recorded "good"; the live 10 ms would have been "sick" and earned 350.
    EXPECT_EQ(out.score, 200);
    EXPECT_EQ(out.scoreDef, 350) << "the reference points read the song's own timing";
    EXPECT_DOUBLE_EQ(out.accuracy, EtternaFunctions::wife3(10, 1))
        << "the accuracy reads the song's own timing";

    // A record without a judgement is judged at its timing; one without a timing at the song's.
    RecordedHit timingOnly;
    // The live timing is 0 and would be "sick", so "bad" can only come from the recorded 100 ms.
    timingOnly.timing = 100;
    EXPECT_EQ(Judgement::hit(head(1000), 1000, settings(), timingOnly).rating, "bad");
    RecordedHit ratingOnly;
    // A recorded judgement is passed through unchanged, even "miss", which the timing windows do
    // not give.
    ratingOnly.rating = "miss";
    const HitOutcome missed = Judgement::hit(head(1000), 1000, settings(), ratingOnly);
    EXPECT_EQ(missed.rating, "miss");
    EXPECT_FALSE(missed.recordedTiming);
    EXPECT_DOUBLE_EQ(missed.timing, 0);
}

TEST(Judgement, AMissCostsTenUnlessItIsAPieceAndRecordsTheSafeZone) {
    JudgementSettings s = settings(1, 1);
    s.safeZoneMs = 83;
    // With no note under the press, the row books the song position 4321.5 as its time, since
    // there is no strum time to use.
    const MissOutcome empty = Judgement::miss(2, std::nullopt, 4321.5, s);
    EXPECT_EQ(empty.score, -10);
    EXPECT_DOUBLE_EQ(empty.accuracy, -1);
    EXPECT_EQ(empty.replayNote, (std::array<double, 4>{4321.5, 0, 2, 83}));

    // With a note given, its own strum time of 900 is booked instead of the song position. The
    // timing column holds the safe zone, 166 by default.
    const MissOutcome piece = Judgement::miss(1, NoteTiming{900, 1, 0, true}, 4321.5, settings(1, 0));
    EXPECT_EQ(piece.score, 0);
    EXPECT_DOUBLE_EQ(piece.accuracy, 0) << "the simple mode loses nothing but the count";
    EXPECT_EQ(piece.replayNote, (std::array<double, 4>{900, 0, 1, 166}));
    // A whole note costs the same 10 points as an empty press.
    EXPECT_EQ(Judgement::miss(0, head(900), 0, settings()).score, -10);
}

TEST(Judgement, TheBotPressesInThePlaysSafeZoneWhenSickOrLate) {
    JudgementSettings s = settings(2); // the live windows do not move the bot
    s.safeZoneMs = 83;                 // 5 safe frames: "sick" under 22.5 ms
    struct Case {
        double timing;
        const char* rating;
        bool presses;
    };
    // The bot presses when the rating is "sick" or when the note is already late. At -22.5 ms it
    // is "good" but early, so the bot waits; at 60 ms it is "bad" but late, so it presses at once.
    // Had the live scale of 2 been used, -22.5 ms would have been "sick".
    for (const Case& c : {Case{-22.4, "sick", true}, Case{-22.5, "good", false}, Case{-100, "shit", false},
                          Case{0.001, "sick", true}, Case{60, "bad", true}}) {
        SCOPED_TRACE(c.timing);
        const std::string rating = Judgement::botRating(c.timing, s);
        EXPECT_EQ(rating, c.rating);
        EXPECT_EQ(Judgement::botPresses(rating, c.timing), c.presses);
    }
}

TEST(Judgement, EveryLaneValueReadsOneOfTheFourLanes) {
    struct Case {
        int noteData;
        size_t lane;
    };
    // The sign is dropped and the result capped at 3, so it can index an array of four lanes.
    // INT_MIN is listed because its magnitude does not fit in an int and plain negation would
    // overflow.
    for (const Case& c :
         {Case{0, 0}, Case{3, 3}, Case{-1, 1}, Case{-3, 3}, Case{4, 3}, Case{INT_MIN, 3}, Case{INT_MAX, 3}}) {
        SCOPED_TRACE(c.noteData);
        EXPECT_EQ(Judgement::laneIndex(c.noteData), c.lane);
    }
}

// Notes read their atlases from the note fixtures.
class PressChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        openfl::Assets::setRoot("tests/fixtures/notes");
        // An empty save object keeps settings from earlier tests from affecting how the notes are
        // built.
        FlxG::save.mutableData() = json::Value::object();
    }
    void TearDown() override {
        // Cached graphics from the fixture folder must not be found by later tests that use
        // another asset root.
        FlxG::bitmap.clearCache();
        openfl::Assets::setRoot("");
    }
    static std::shared_ptr<Note> note(double time, int lane, bool sustain = false) {
        return std::make_shared<Note>(time, lane, nullptr, sustain);
    }
};

TEST_F(PressChoiceTest, APressTakesTheLanesFirstNoteThatIsNotAHoldPiece) {
    auto piece = note(900, 1, true), first = note(950, 1), second = note(1000, 1), other = note(920, 2);
    // The hold piece comes first in the list and a note of another lane second, so taking the
    // front entry would fail for lane 1.
    const std::vector<std::shared_ptr<Note>> hittable{piece, other, first, second};

    PressChoice c = Judgement::choose(hittable, 1);
    EXPECT_EQ(c.note, first);
    EXPECT_TRUE(c.laneHasNotes);
    EXPECT_EQ(Judgement::choose(hittable, 2).note, other);

    c = Judgement::choose({piece}, 1);
    EXPECT_EQ(c.note, nullptr);
    EXPECT_TRUE(c.laneHasNotes) << "only a hold piece under the lane: no hit and no miss";

    // Lane 0 has no entry at all. laneHasNotes is what separates this from the case above, as the
    // note is null in both.
    c = Judgement::choose(hittable, 0);
    EXPECT_EQ(c.note, nullptr);
    EXPECT_FALSE(c.laneHasNotes);
}

} // namespace

namespace {

// The snapshot reads the play's statics and the save slot, so it puts them back.
class JudgementSnapshot : public ::testing::Test {
protected:
    // These are the values for ten safe frames, written back because other tests build on them.
    void TearDown() override {
        FlxG::save.mutableData() = json::Value::object();
        PlayStateChangeables::safeFrames = 10;
        Conductor::timeScale = 1;
    }
};

TEST_F(JudgementSnapshot, TheSettingsAreTakenFromThePlayTheClockAndTheSave) {
    PlayStateChangeables::safeFrames = 5;
    // The snapshot copies the scale from the clock and does not work it out from the safe frames,
    // so the test sets both.
    Conductor::timeScale = 0.5;
    FlxG::save.mutableData() = json::Value::object();
    // The song name alone decides the instakill flag: it is set for this title and not for
    // "Tutorial" below.
    JudgementSettings s = JudgementSettings::current("Quenfunk");
    EXPECT_DOUBLE_EQ(s.safeZoneMs, 83);
    EXPECT_DOUBLE_EQ(s.timeScale, 0.5);
    EXPECT_EQ(s.accuracyMod, 1) << "a missing mode is the timing curve";
    EXPECT_TRUE(s.instakill);

    struct Case {
        json::Value stored;
        int mod;
    };
    // A whole number stored as 1.0 is read like 1. The text "0" is not taken as a number and falls
    // back to 1, as a missing entry does. A stored 2 becomes -1, which is neither the simple nor
    // the curve mode.
    for (const Case& c : {Case{0, 0}, Case{1.0, 1}, Case{2, -1}, Case{"0", 1}}) {
        SCOPED_TRACE(c.stored.dump());
        FlxG::save.mutableData()["accuracyMod"] = c.stored;
        s = JudgementSettings::current("Tutorial");
        EXPECT_EQ(s.accuracyMod, c.mod);
        EXPECT_FALSE(s.instakill);
    }
}

} // namespace
