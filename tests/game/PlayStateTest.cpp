/*
 * Runs the play screen headlessly on small JSON charts and checks its rules for timing, scoring,
 * menus, video and the story week through its public fields. The fixture builds a screen with
 * start, steps frames past the count-in with playToStart, and lets a test move time on with
 * game->step or stepFor, send keys stamped with a clock time, or write Conductor::songPosition
 * directly. Much of the state lives in PlayState's statics and in FlxG::save, so the order
 * matters: set these before start if the screen is to be built from them. Tests that loop call
 * game.reset() so that every round gets a screen of its own. PadPlay extends the same fixture with
 * gamepad events.
 */
#include "PlayState.h"

#include "PlayScreenSlot.h"

#include <cmath>

#include "Alphabet.h"
#include "Boyfriend.h"
#include "BrylEngineData.h"
#include "Character.h"
#include "Conductor.h"
#include "DiscordClient.h"
#include "FreeplayState.h"
#include "GameOverSubstate.h"
#include "GitarooPause.h"
#include "GlobalVideo.h"
#include "HealthIcon.h"
#include "Highscore.h"
#include "KeyBinds.h"
#include "Main.h"
#include "MainMenuState.h"
#include "Note.h"
#include "NoteGroup.h"
#include "Paths.h"
#include "PauseSubState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "SettingsSlot.h"
#include "StoryMenuState.h"
#include "VideoOpener.h"
#include "WebmHandler.h"
#include "backend/Event.h"
#include "engine/TempFolder.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/addons/transition/Transition.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/ui/FlxBar.h"
#include "flixel/util/FlxTimer.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "openfl/utils/Assets.h"
#include "services/NullWebmPlayer.h"
#include "services/PresenceBackend.h"
#include "support/Chart.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"
#include "sys/File.h"
#include "sys/FileSystem.h"
#include <mutex>

namespace {

using test::chart;
using test::section;

// Adds only the way into a song to the shared slot. A test that wants the count-in itself works
// right after start; one that wants a running song calls playToStart next.
class PlayScreen : public PlayScreenSlot {
protected:
    // Takes the chart by value: a test can pass a named chart and still own it afterwards, while a
    // temporary is moved along without a copy.
    std::shared_ptr<PlayState> start(json::Value song) { return startWith(std::move(song)); }

    // Frames until the song has started.
    void playToStart(PlayState& ps) {
        // The count-in begins at -3000 ms, so about 180 frames are enough. The limit of 600
        // frames, 10 s, only keeps a song that never starts from looping for good.
        for (int i = 0; i < 600 && !ps.songStarted; ++i)
            game->step(1.0 / 60);
        // A fatal assertion returns from the function it stands in, so this helper has to stay
        // void. When it fails, the test is marked as failed and control goes back to the caller.
        ASSERT_TRUE(ps.songStarted);
    }
};

// The statics outlive any one screen, so they are first set to values no fresh song would have.
// Building the screen must then clear the song's own counters and the results flag, while
// campaignSicks, which adds up over a week, has to come through untouched.
TEST_F(PlayScreen, AFreshScreenStartsFromItsOwnDefaultsAndResetsTheSongCounters) {
    PlayState::misses = 4;
    PlayState::sicks = 3;
    PlayState::highestCombo = 9;
    PlayState::inResults = true;
    PlayState::storyDifficulty = 1;
    PlayState::campaignSicks = 7;
    auto ps = start(chart({section(false, {})}));
    EXPECT_EQ(ps->health, 2.0);
    EXPECT_TRUE(ps->canPause);
    EXPECT_TRUE(ps->fc);
    EXPECT_FALSE(ps->talking); // the count-in has started
    EXPECT_TRUE(ps->idleToBeat);
    EXPECT_EQ(ps->idleBeat, 2);
    EXPECT_EQ(ps->gfSpeed, 1);
    EXPECT_EQ(ps->trainCars, 8);
    EXPECT_EQ(ps->lightningOffset, 8);
    EXPECT_DOUBLE_EQ(ps->defaultCamZoom, 0.9); // the default stage's
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(PlayState::sicks, 0);
    EXPECT_EQ(PlayState::highestCombo, 0);
    EXPECT_FALSE(PlayState::inResults);
    EXPECT_EQ(PlayState::campaignSicks, 7); // week totals are the menus' business
    EXPECT_EQ(PlayState::instance, ps.get());
    EXPECT_TRUE(ps->startingSong);
    EXPECT_TRUE(ps->generatedMusic);
}

// Covers access to members by name, where set answers whether the write was taken and get gives
// the value back. A value of the wrong kind is refused, not converted: text for a number, a
// boolean for a count, a number for a flag or an object.
TEST_F(PlayScreen, FieldsByNameAreTypedAndTheBeatDivisorsStayAtOneOrMore) {
    auto ps = start(chart({section(false, {})}));
    // Every writable scalar member answers its own kind.
    for (const char* name :
         {"health", "accuracy", "songLength", "defaultCamZoom", "songTime", "offsetTest"}) {
        SCOPED_TRACE(name);
        // 1.25 has an exact binary form, so it can be compared with plain equality after the round
        // trip.
        EXPECT_TRUE(ps->set(name, ScriptValue(1.25)));
        EXPECT_EQ(ps->get(name).number(), 1.25);
        EXPECT_FALSE(ps->set(name, ScriptValue("text")));
    }
    for (const char* name : {"combo", "songScore", "curSection", "nps", "maxNPS", "trainCars", "curLight"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ps->set(name, ScriptValue(7)));
        EXPECT_EQ(ps->get(name).number(), 7);
        EXPECT_FALSE(ps->set(name, ScriptValue(true)));
    }
    for (const char* name : {"camZooming", "cannotDie", "fc", "paused", "usedTimeTravel", "inCutscene"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ps->set(name, ScriptValue(true)));
        EXPECT_EQ(ps->get(name).boolean(), true);
        EXPECT_FALSE(ps->set(name, ScriptValue(3)));
    }
    EXPECT_TRUE(ps->set("curSong", ScriptValue("Renamed")));
    EXPECT_EQ(ps->curSong, "Renamed");
    EXPECT_FALSE(ps->set("curSong", ScriptValue(1)));
    // Objects read as objects and cannot be replaced by a number.
    EXPECT_NE(ps->get("iconP1").object(), nullptr);
    EXPECT_FALSE(ps->set("iconP1", ScriptValue(1)));
    // An unknown name is none and refuses writes.
    EXPECT_TRUE(ps->get("noSuchField").isNone());
    EXPECT_FALSE(ps->set("noSuchField", ScriptValue(1)));
    // Divisors of the beat reactions.
    EXPECT_TRUE(ps->set("idleBeat", ScriptValue(0)));
    // A divisor out of range is not refused: the write answers true and the value is raised to 1.
    // Both 0 and -3 end up as 1, which lets beatHit divide by these fields without a check of its
    // own.
    EXPECT_EQ(ps->idleBeat, 1);
    EXPECT_TRUE(ps->set("gfSpeed", ScriptValue(-3)));
    EXPECT_EQ(ps->gfSpeed, 1);
    ps->beatHit(); // no modulo by zero
    // Statics by name.
    EXPECT_TRUE(PlayState::setStatic("storyWeek", ScriptValue(3)));
    EXPECT_EQ(PlayState::storyWeek, 3);
    EXPECT_FALSE(PlayState::setStatic("storyWeek", ScriptValue("three")));
    EXPECT_TRUE(PlayState::getStatic("nothing").isNone());
    EXPECT_EQ(PlayState::getStatic("songRate").number(), 1.5);
    // A static is not rebuilt with the next screen, so the week is put back by hand.
    PlayState::storyWeek = 0;
}

// A plain TEST, because both rules are static functions of a chart and a week number and need no
// running game.
TEST(PlayStateRules, StageAndGirlfriendFollowTheChartThenTheWeek) {
    struct Case {
        json::Value song;
        int week;
        const char* stage;
        const char* gf;
    };
    // The two answers are worked out separately. In the first row the chart names its stage, so
    // "crypt" wins over week 5's, yet the girlfriend still comes from the week. In the "pico" row
    // the chart does name a girlfriend, so week 4's "gf-car" is not used, and the unlisted name
    // falls back to "gf". Within weeks 5 and 6 the song's name picks between two stages.
    const Case cases[] = {
        {json::Value::object({{"song", "x"}, {"stage", "crypt"}}), 5, "crypt", "gf-christmas"},
        {json::Value::object({{"song", "x"}}), 2, "halloween", "gf"},
        {json::Value::object({{"song", "x"}}), 3, "philly", "gf"},
        {json::Value::object({{"song", "x"}}), 4, "limo", "gf-car"},
        {json::Value::object({{"song", "Winter Horrorland"}}), 5, "mallEvil", "gf-christmas"},
        {json::Value::object({{"song", "Cocoa"}}), 5, "mall", "gf-christmas"},
        {json::Value::object({{"song", "Thorns"}}), 6, "schoolEvil", "gf-pixel"},
        {json::Value::object({{"song", "Roses"}}), 6, "school", "gf-pixel"},
        {json::Value::object({{"song", "x"}}), 0, "stage", "gf"},
        {json::Value::object({{"song", "x"}, {"gfVersion", "pico"}}), 4, "limo", "gf"},
        {json::Value::object({{"song", "x"}, {"gfVersion", "gf-pixel"}}), 0, "stage", "gf-pixel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(PlayState::stageKeyFor(c.song, c.week), c.stage);
        EXPECT_EQ(PlayState::gfVersionFor(c.song, c.week), c.gf);
    }
}

TEST_F(PlayScreen, NotesTakeTheirSideFromTheSectionAndTheirPiecesFromTheHold) {
    // Shifts every note 30 ms earlier, with zero as the floor: the note at 10 would land at -20
    // and is put at 0, while 600 becomes 570.
    FlxG::save.set("offset", -30);
    auto ps = start(chart({section(true, {{10, 0, 0}, {600, 5, 0}, {1200, 2, 375}}),
                           section(false, {{2400, 1, 135}, {3000, 6, 0}})}));
    // Five chart notes and the two pieces of the 375 ms hold. The pieces follow their head in the
    // list, a step of 150 ms apart: head 1170, pieces 1320 and 1470. Lanes 4 to 7 belong to the
    // side the section is not for, so lane 5 in a player's section is the opponent's lane 1, and
    // lane 6 in an opponent's section is the player's lane 2.
    ASSERT_EQ(ps->unspawnNotes.size(), 7u);
    struct Want {
        double time;
        int lane;
        bool player;
        bool piece;
    };
    // 375 ms at 150 ms a step is 2.5 steps: two pieces; 135 ms is under a step: none, yet a parent.
    const Want want[] = {{0, 0, true, false},   {570, 1, false, false}, {1170, 2, true, false},
                         {1320, 2, true, true}, {1470, 2, true, true},  {2370, 1, false, false},
                         {2970, 2, true, false}};
    size_t i = 0;
    for (const Want& w : want) {
        SCOPED_TRACE(i);
        const auto& n = ps->unspawnNotes[i++];
        EXPECT_DOUBLE_EQ(n->strumTime, w.time);
        EXPECT_EQ(n->noteData, w.lane);
        EXPECT_EQ(n->mustPress, w.player);
        EXPECT_EQ(n->isSustainNote, w.piece);
    }
    EXPECT_TRUE(ps->unspawnNotes[5]->isParent);
    EXPECT_TRUE(ps->unspawnNotes[5]->children.empty());
    auto& head = ps->unspawnNotes[2];
    ASSERT_EQ(head->children.size(), 2u);
    EXPECT_EQ(ps->unspawnNotes[4]->parent, head);
    // The place in the hold counts from 0, so the second piece has 1.
    EXPECT_EQ(ps->unspawnNotes[4]->spotInLine, 1);
}

TEST_F(PlayScreen, OptimizeLeavesTheOpponentWithoutNotesOrReceptors) {
    FlxG::save.set("optimize", true);
    auto ps = start(chart({section(false, {{600, 0, 300}, {900, 4, 0}})}));
    // In an opponent's section lane 0 is the opponent's and lane 4 the player's. The opponent's
    // note goes together with the pieces its 300 ms hold would have had, which leaves the single
    // player note.
    ASSERT_EQ(ps->unspawnNotes.size(), 1u);
    EXPECT_TRUE(ps->unspawnNotes[0]->mustPress);
    EXPECT_EQ(PlayState::cpuStrums->length(), 0);
    // The shared line then holds only the player's four receptors, so with this setting an index
    // of 4 or more into it is out of range.
    ASSERT_EQ(PlayState::strumLineNotes->length(), 4);
    EXPECT_TRUE(PlayState::curStage.empty());
    FlxG::save.set("optimize", false);
}

TEST_F(PlayScreen, ReceptorsSitOnTheirLanesAndFadeInOneAfterAnother) {
    auto ps = start(chart({section(false, {})}));
    ASSERT_EQ(PlayState::strumLineNotes->length(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        auto s = (*PlayState::strumLineNotes)[i];
        // The opponent's four come first, 112 px apart from x = 50, and the player's four stand
        // 640 px further right. Index 5, for example, is lane 1 of the player: 50 + 112 + 640 =
        // 802.
        const double lane = 50 + 112 * (i % 4) + (i >= 4 ? 640 : 0);
        EXPECT_DOUBLE_EQ(s->x, lane);
        EXPECT_EQ(s->ID, i % 4);
    }
    // Lane 3 of a side starts 1.1 s after the call and runs 1 s.
    game->stepFor(1.0, 60);
    EXPECT_GT((*PlayState::strumLineNotes)[0]->alpha, 0.0);
    EXPECT_EQ((*PlayState::strumLineNotes)[3]->alpha, 0.0);
    // This brings the total to 2.3 s, past the 2.1 s at which lane 3 finishes, so its alpha has
    // reached the exact end value and can be compared with equality.
    game->stepFor(1.3, 60);
    EXPECT_EQ((*PlayState::strumLineNotes)[3]->alpha, 1.0);
}

TEST_F(PlayScreen, DownscrollMovesTheHudToTheOtherEdge) {
    // Has to be saved before start, because the layout is fixed while the screen is built: the
    // positions below are read without a single frame in between.
    FlxG::save.set("downscroll", true);
    auto ps = start(chart({section(false, {})}));
    EXPECT_DOUBLE_EQ(ps->strumLine->y, 555);
    EXPECT_DOUBLE_EQ(ps->healthBarBG->y, 50);
    // The watermark and the health bar take opposite edges: 720 * 0.9 + 45 = 693 for the text, 50
    // for the bar.
    EXPECT_DOUBLE_EQ(ps->brylEngineWatermark->y, 720 * 0.9 + 45);
    EXPECT_DOUBLE_EQ(ps->botPlayState->y, ps->healthBarBG->y + 100);
    FlxG::save.set("downscroll", false);
}

// The presence records the game sends, as the chat service would get them.
class RecordedPresence : public services::PresenceBackend {
public:
    // The list is shared with the test, since the client owns the backend and lets go of it at
    // shutdown, while the records are read after that.
    explicit RecordedPresence(std::shared_ptr<std::vector<services::PresenceRecord>> into)
        : records(std::move(into)) {}
    void init(const std::string&, services::PresenceHandlers) override {}
    void runCallbacks() override {}
    void update(const services::PresenceRecord& record) override {
        // Guards calls of update against each other only. The test reads the list without this
        // lock, so it must do so after DiscordClient::shutdown().
        std::lock_guard<std::mutex> hold(lock);
        records->push_back(record);
    }
    void shutdown() override {}

private:
    std::mutex lock;
    std::shared_ptr<std::vector<services::PresenceRecord>> records;
};

TEST_F(PlayScreen, EveryStepReportsTheTimeLeftAndEveryResyncTheScore) {
    PlayState::storyDifficulty = 1;
    auto records = std::make_shared<std::vector<services::PresenceRecord>>();
    // The factory is global. It is kept here and put back before the first assertion, so a check
    // that fails and leaves the test early cannot hand the recording backend on to later tests.
    const auto keepBackend = DiscordClient::makeBackend;
    DiscordClient::makeBackend = [records] { return std::make_unique<RecordedPresence>(records); };
    DiscordClient::initialize();
    auto ps = start(chart({section(false, {})}));
    playToStart(*ps);
    game->stepFor(0.5, 60);
    ps->resyncVocals();
    DiscordClient::shutdown();
    DiscordClient::makeBackend = keepBackend;

    const services::PresenceRecord* step = nullptr;
    // Keeps the last match, which is the newest step report. A resync report has the same text
    // behind a line break, so looking for "Acc: " at position 0 tells the two kinds apart.
    for (const auto& r : *records)
        if (r.state.rfind("Acc: ", 0) == 0) step = &r;
    ASSERT_NE(step, nullptr) << "no step report";
    EXPECT_EQ(step->details.rfind("Freeplay Tutorial (Normal) ", 0), 0u) << step->details;
    EXPECT_EQ(step->state, "Acc: 0% | Score: 0 | Misses: 0");
    EXPECT_GT(step->startTimestamp, 0);
    // About the song's length less the half second played.
    EXPECT_NEAR(static_cast<double>(step->endTimestamp - step->startTimestamp), ps->songLength / 1000 - 0.5,
                1.5);
    ASSERT_FALSE(records->empty());
    // The explicit resyncVocals call is the last thing sent before the shutdown, so its record is
    // at the end. It carries no times, hence the two zeros.
    const services::PresenceRecord& resync = records->back();
    EXPECT_EQ(resync.state, "\nAcc: 0% | Score: 0 | Misses: 0");
    EXPECT_EQ(resync.startTimestamp, 0);
    EXPECT_EQ(resync.endTimestamp, 0);
}

// Four beats of 600 ms make 2.4 s. After 0.7 s the eased zoom must still be within 0.1 of where it
// began; at 0.7 + 1.75 = 2.45 s the tween is over and the zoom is exactly 1.3.
TEST_F(PlayScreen, TheCameraZoomsInOverFourBeats) {
    auto ps = start(chart({section(false, {})}));
    const double from = ps->camGame->zoom;
    ps->tweenCamIn();
    game->stepFor(0.7, 100); // a little over a beat at 100 BPM
    EXPECT_LT(std::abs(ps->camGame->zoom - from), 0.1);
    game->stepFor(1.75, 100);
    EXPECT_DOUBLE_EQ(ps->camGame->zoom, 1.3);
}

// Five ticks of 0.6 s cover the 3000 ms from -3000 to 0. At 2.45 s four ticks are done, the last
// of them at 2.4 s, and the song must not have started; the fifth falls on 3.0 s, together with
// the song's zero.
TEST_F(PlayScreen, TheCountInRunsFiveTicksABeatApartAndStartsTheSongAtZero) {
    auto ps = start(chart({section(false, {})}));
    EXPECT_DOUBLE_EQ(Conductor::songPosition, -3000);
    ASSERT_NE(ps->startTimer, nullptr);
    game->stepFor(0.6 * 4 + 0.05, 100);
    EXPECT_EQ(ps->startTimer->elapsedLoops(), 4);
    EXPECT_FALSE(ps->songStarted);
    playToStart(*ps);
    EXPECT_GE(Conductor::songPosition, 0);
    EXPECT_TRUE(ps->startTimer->finished);
}

TEST_F(PlayScreen, NotesMeetTheirReceptorAtTheirTimeInBothDirections) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        FlxG::save.set("downscroll", down);
        auto ps = start(chart({section(true, {{2000, 1, 0}})}));
        playToStart(*ps);
        game->step(1.0 / 60);
        auto n = ps->notes->members[0];
        ASSERT_NE(n, nullptr);
        auto strum = (*PlayState::playerStrums)[1];
        // Notes travel 0.45 px per millisecond at speed 1, so one that is 1000 ms away stands 450
        // px from its receptor: below it when scrolling up, above it when scrolling down. The
        // position is read after the frame, so note and clock belong to the same moment.
        const double expected = 0.45 * (n->strumTime - Conductor::songPosition) * 1; // chart speed 1
        if (down)
            EXPECT_NEAR(n->y, strum->y - expected, 1e-6);
        else
            EXPECT_NEAR(n->y, strum->y + expected, 1e-6);
        EXPECT_DOUBLE_EQ(n->x, strum->x);
        // Drops this round's game. The next start builds a new one, which picks up the changed
        // save.
        game.reset();
    }
    FlxG::save.set("downscroll", false);
}

TEST_F(PlayScreen, TheOpponentSingsItsNotesAndTheLastHoldPieceStaysSilent) {
    // A hold of 150 ms is exactly one step, so it has a single piece, which is also its last: the
    // head is due at 300 and the piece at 450. The first wait ends between the two, the second one
    // after both.
    auto ps = start(chart({section(false, {{300, 2, 150}})}));
    playToStart(*ps);
    ASSERT_EQ(ps->notes->length(), 2);
    game->stepFor(0.35, 60);
    EXPECT_EQ(PlayState::dad->currentAnim(), "singUP");
    EXPECT_EQ(ps->notes->length(), 1); // the head is gone
    // Forces the idle pose so that a note sung by the piece would show up as a change of
    // animation.
    PlayState::dad->playAnim("idle", true);
    game->stepFor(0.2, 60);
    EXPECT_EQ(ps->notes->length(), 0);
    EXPECT_EQ(PlayState::dad->currentAnim(), "idle"); // the last piece makes no sound
}

TEST_F(PlayScreen, InWeekSixAChartWithoutANoteStyleHasPixelReceptorsButTheAtlasConfirmOffset) {
    // The receptors take the week's style; the confirm offset goes by the chart's own style only.
    PlayState::storyWeek = 6;
    FlxG::save.set("cpuStrums", true);
    auto ps = start(chart({section(false, {{300, 2, 0}})}));
    const auto strum = PlayState::cpuStrums->members[2];
    EXPECT_TRUE(strum->animation.exists("purplel")); // the pixel sheet's
    playToStart(*ps);
    // Stops on the very frame the opponent starts to sing, while the receptor is still in its
    // confirm animation. A fixed wait could run past it and find the offset already changed back.
    for (int i = 0; i < 60 && PlayState::dad->currentAnim() != "singUP"; ++i)
        game->step(1.0 / 60);
    ASSERT_EQ(PlayState::dad->currentAnim(), "singUP");
    ASSERT_EQ(strum->animation.name(), "confirm");
    // This has to be a copy, because centerOffsets overwrites the receptor's offset with the
    // centred one it is then compared to. The confirm offset is expected 13 px less than that on
    // both axes.
    const FlxPoint shifted = strum->offset;
    strum->centerOffsets();
    EXPECT_EQ(shifted.x, strum->offset.x - 13);
    EXPECT_EQ(shifted.y, strum->offset.y - 13);
}

TEST_F(PlayScreen, NotesComeIntoTheFrame2650MsAheadAndGoOutAgainWhenTheSongGoesBack) {
    // The frame decides from the position it starts at (and moves it on afterwards).
    auto ps = start(chart({section(true, {{500, 0, 0}, {500, 1, 0}}), section(true, {{30000, 2, 0}})}));
    ASSERT_TRUE(ps->startingSong);
    // A lane whose note is missing from the group answers (true, true), which the checks for a
    // note far ahead reject.
    auto shownAndActive = [&](int lane) {
        for (const auto& n : ps->notes->members)
            if (n && n->noteData == lane) return std::make_pair(n->visible, n->active);
        return std::make_pair(true, true);
    };
    struct Case {
        double position;
        bool near;
    };
    // The distance is 500 minus the position: 500 + 2150 = 2650 is still out, 2649.875 is in, so
    // the limit itself does not count. Steps of an eighth are exact in binary and the edge is not
    // blurred by rounding. The third row goes back to -3000 to show that a note already let in is
    // hidden and made inactive again.
    const Case cases[] = {
        {-2150, false},    // exactly 2650 ahead
        {-2149.875, true}, // just inside
        {-3000, false},    // back out of reach
        {-2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Set before every step, because the frame decides from this value and then moves it on by
        // its own length.
        Conductor::songPosition = c.position;
        game->step(1.0 / 64);
        for (int lane : {0, 1})
            EXPECT_EQ(shownAndActive(lane), std::make_pair(c.near, c.near));
        EXPECT_EQ(shownAndActive(2), std::make_pair(false, false)); // far ahead all along
    }
}

TEST_F(PlayScreen, AtASlowScrollSpeedNotesAreShownAsSoonAsTheyComeIntoView) {
    // At speed 0.4 a note 3183 ms ahead stands 573 px below its receptor, well inside the view; the speed
    // is the setting's, or a change of the chart's that has come.
    struct Case {
        const char* what;
        double setting;
        bool change;
    };
    for (const Case& c : {Case{"the setting", 0.4, false}, Case{"a scroll-speed change", 1, true}}) {
        SCOPED_TRACE(c.what);
        FlxG::save.set("scrollSpeed", c.setting);
        json::Value song = chart({section(true, {{6000, 0, 0}})});
        // The change lies at the song's 0 and the frames below run at 2817 ms, so it has come by
        // then. With the setting at 1, the slow speed can only be the chart's doing.
        if (c.change) song["eventObjects"] = json::Value::array({test::event("Scroll Speed Change", 0, 0.4)});
        auto ps = start(song);
        for (int frame = 0; frame < 2; ++frame) {
            // The distance of 3183 ms is more than the 2650 at which notes normally come in, so
            // only the slow scroll can explain a visible note: 0.45 * 0.4 * 3183 is about 573 px.
            // The position is put back for the second frame, so both see the note equally far off
            // and the result does not hang on whether speed or visibility is worked out first.
            Conductor::songPosition = 6000 - 3183;
            game->step(1.0 / 64);
        }
        ASSERT_EQ(ps->notes->length(), 1);
        const auto& note = ps->notes->members[0];
        EXPECT_TRUE(note->visible);
        EXPECT_TRUE(note->active);
        EXPECT_GT(note->y, PlayState::playerStrums->members[0]->y + 500);
        EXPECT_LT(note->y, FlxG::height);
        game.reset();
    }
}

// Lane 3 is the control, whose receptor stays visible. A hidden receptor takes away only the
// drawing: the notes of lanes 0 and 5 are invisible but still active, so they go on being updated.
TEST_F(PlayScreen, ANoteShowsAsItsReceptorDoesUnlessAScriptHasTakenItOver) {
    // Player lanes 0 and 2, the opponent's lane 1 (chart lane 5); the receptors of 0 and 1 hidden.
    auto ps = start(chart({section(true, {{2000, 0, 0}, {2000, 5, 0}, {2000, 2, 0}, {2000, 3, 0}})}));
    PlayState::playerStrums->members[0]->visible = false;
    PlayState::playerStrums->members[2]->visible = false;
    PlayState::strumLineNotes->members[1]->visible = false;
    // Looks notes up by chart lane: 0 to 3 for the player and 4 to 7 for the opponent, so 5 means
    // lane 1 without mustPress. It holds for sections that are the player's, as this one is.
    auto note = [&](int lane) {
        for (const auto& n : ps->notes->members)
            if (n && n->noteData == lane % 4 && n->mustPress == (lane < 4)) return n;
        return std::shared_ptr<Note>();
    };
    ASSERT_TRUE(note(2));
    // Lane 2's receptor is hidden as well, but this mark hands the note's visibility over to the
    // script, so the frame must leave it shown.
    note(2)->modifiedByLua = true;
    for (int frame = 0; frame < 2; ++frame) {
        Conductor::songPosition = 1000;
        game->step(1.0 / 64);
    }
    struct Case {
        int lane;
        bool shown;
    };
    for (const Case& c : {Case{0, false}, Case{5, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.lane);
        ASSERT_TRUE(note(c.lane));
        EXPECT_EQ(note(c.lane)->visible, c.shown);
        EXPECT_TRUE(note(c.lane)->active);
    }
}

TEST_F(PlayScreen, APlayerNoteThatGoesByCostsAMissAndHealth) {
    FlxG::save.set("ghost", true);
    auto ps = start(chart({section(true, {{300, 0, 0}})}));
    playToStart(*ps);
    // Runs to about 700 ms, well beyond the note at 300. With no key pressed, the one miss takes
    // 0.2 off the starting health of 2.
    game->stepFor(0.7, 60);
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_NEAR(ps->health, 1.8, 1e-9);
    EXPECT_EQ(ps->notes->length(), 0);
}

TEST_F(PlayScreen, APressIsJudgedAtItsOwnTimeNotAtTheFrame) {
    auto ps = start(chart({section(true, {{1000, 0, 0}})}));
    playToStart(*ps);
    // Frames of 1/30 s until the next frame would pass 1060, then a press between frames, 60 ms late.
    while (Conductor::songPosition + 1000.0 / 30 < 1060)
        game->step(1.0 / 30);
    ASSERT_LT(Conductor::songPosition, 1060);
    const double frameClock = ps->lastFrameClock;
    // lastFrameClock is the clock time that belongs to the current song position, so the same
    // distance can be added to either. At position 1040, for example, the press is stamped 20 ms
    // after the frame's clock and means 1060 in the song, 60 ms after the note.
    const double pressAt = frameClock + (1060 - Conductor::songPosition);
    game->keyDown(FlxKey::LEFT, pressAt);
    game->step(1.0 / 30);
    ASSERT_EQ(ps->saveNotes.size(), 1u);
    EXPECT_NEAR(ps->saveNotes[0][3], 60, 1e-6);
    EXPECT_EQ(ps->saveJudge[0], "good");
    ASSERT_EQ(ps->replayAna->anaArray.size(), 1u);
    EXPECT_NEAR(ps->replayAna->anaArray[0].hitTime, 1060, 1e-6);
}

TEST_F(PlayScreen, AHitShowsItsTimingAndComboDigitsThatFadeAndBotPlayShowsTheDigitsAlone) {
    for (bool bot : {false, true}) {
        SCOPED_TRACE(bot);
        FlxG::save.set("botplay", bot);
        auto ps = start(chart({section(true, {{1000, 0, 0}, {4000, 1, 0}})}));
        playToStart(*ps);
        if (bot) {
            // The bot hits by itself, so the loop runs until the first record appears; the limit
            // of 1200 ends it if no hit comes.
            while (ps->saveNotes.empty() && Conductor::songPosition < 1200)
                game->step(1.0 / 60);
        } else {
            while (Conductor::songPosition + 1000.0 / 30 < 1060)
                game->step(1.0 / 30);
            game->keyDown(FlxKey::LEFT, ps->lastFrameClock + (1060 - Conductor::songPosition));
            game->step(1.0 / 30);
        }
        ASSERT_EQ(ps->saveNotes.size(), 1u);
        ASSERT_TRUE(ps->currentTimingShown);
        const std::shared_ptr<FlxBasic> timing = ps->currentTimingShown;
        const std::string text = ps->currentTimingShown->text();
        if (bot) {
            EXPECT_EQ(text, "0ms");
            EXPECT_EQ(ps->currentTimingShown->color, 0xFF00FFFFu) << "sick";
        } else {
            // The text is a number followed by "ms": stod reads the number and stops at the
            // letters. The tolerance of about a thousandth leaves room for digits the text does
            // not show.
            EXPECT_NEAR(std::stod(text), 60, 0.0011);
            EXPECT_EQ(text.substr(text.size() - 2), "ms");
            EXPECT_EQ(ps->currentTimingShown->color, 0xFF008000u) << "good";
        }
        // The timing text is created in both modes, but only a hit by hand adds it to the screen.
        // That is why the pointer is checked first and membership separately.
        EXPECT_EQ(ps->contains(timing), !bot);
        // The first hit of a chain shows the combo before it: 0, 0, 0.
        ASSERT_EQ(ps->visibleCombos.size(), 3u);
        for (const auto& digit : ps->visibleCombos)
            EXPECT_TRUE(ps->contains(digit));
        // A copy of the list, because the screen empties its own as the digits fade. The copy
        // keeps the sprites alive so that each can still be looked up afterwards.
        const std::vector<std::shared_ptr<FlxSprite>> digits = ps->visibleCombos;

        // Two beats on, the digits fade and go.
        game->stepFor(1.6, 60);
        EXPECT_TRUE(ps->visibleCombos.empty());
        for (const auto& digit : digits)
            EXPECT_FALSE(ps->contains(digit));
        game.reset();
    }
    FlxG::save.set("botplay", false);
}

TEST_F(PlayScreen, PressReleasePressInOneFrameHitsANoteOnce) {
    auto ps = start(chart({section(true, {{1000, 0, 0}, {1300, 0, 0}})}));
    playToStart(*ps);
    while (Conductor::songPosition < 990)
        game->step(1.0 / 60);
    const double t = game->nowMs();
    // All three events wait for the same frame and are handled in the order of their times. The
    // first press takes the note at 1000; the second finds it gone, and the next one at 1300 is
    // too far off to be hit, so there is one record and a combo of 1.
    game->keyDown(FlxKey::LEFT, t + 1);
    game->keyUp(FlxKey::LEFT, t + 2);
    game->keyDown(FlxKey::LEFT, t + 3);
    game->step(1.0 / 60);
    EXPECT_EQ(ps->saveNotes.size(), 1u);
    EXPECT_EQ(PlayState::sicks, 1);
    EXPECT_EQ(ps->combo, 1);
}

TEST_F(PlayScreen, StackedNotesUnderTwoMillisecondsGoWithOnePress) {
    for (double gap : {1.5, 2.5}) {
        SCOPED_TRACE(gap);
        auto ps = start(chart({section(true, {{1000, 0, 0}, {1000 + gap, 0, 0}})}));
        playToStart(*ps);
        while (Conductor::songPosition < 995)
            game->step(1.0 / 60);
        game->keyDown(FlxKey::LEFT, game->nowMs());
        game->step(1.0 / 60);
        EXPECT_EQ(ps->saveNotes.size(), 1u);
        // With a gap of 1.5 ms the second note leaves together with the first, without a record, a
        // hit or a miss of its own. At 2.5 ms it counts as a separate note and waits for its own
        // press.
        EXPECT_EQ(ps->notes->length(), gap < 2 ? 0 : 1);
        game.reset();
    }
}

TEST_F(PlayScreen, AnEmptyPressCostsHealthOnlyWithGhostTappingOff) {
    for (bool ghost : {true, false}) {
        SCOPED_TRACE(ghost);
        FlxG::save.set("ghost", ghost);
        auto ps = start(chart({section(true, {{5000, 0, 0}})}));
        game->keyDown(FlxKey::DOWN, game->nowMs()); // before the start: ignored either way
        game->step(1.0 / 60);
        // Released so that the keyDown after the start is a fresh press and not a key still held.
        game->keyUp(FlxKey::DOWN, game->nowMs());
        playToStart(*ps);
        game->keyDown(FlxKey::DOWN, game->nowMs());
        game->step(1.0 / 60);
        // The only note is at 5000, so the press has nothing near it. Ghost tapping decides
        // everything that follows: with it nothing is booked, without it the press costs 0.2
        // health, a miss and a replay record.
        EXPECT_NEAR(ps->health, ghost ? 2.0 : 1.8, 1e-9);
        EXPECT_EQ(PlayState::misses, ghost ? 0 : 1);
        EXPECT_EQ(ps->replayAna->anaArray.size(), ghost ? 0u : 1u);
        game.reset();
    }
}

TEST_F(PlayScreen, BotPlayHitsEveryPlayerNoteBySelf) {
    FlxG::save.set("botplay", true);
    auto ps = start(chart({section(true, {{300, 0, 0}, {600, 1, 0}, {900, 2, 0}})}));
    playToStart(*ps);
    game->stepFor(1.2, 60);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(ps->saveNotes.size(), 3u);
    for (auto& e : ps->saveNotes)
        EXPECT_LT(std::abs(e[3]), 45);
    FlxG::save.set("botplay", false);
}

// The limit is exclusive: at exactly 20 ms behind the music the song position is left alone, and
// at 20.5 it jumps to the music's own time. stepHit is called directly so that no frame moves the
// clock between setting the drift and checking it.
TEST_F(PlayScreen, TheVoicesResyncPastTwentyMilliseconds) {
    auto song = chart({section(false, {})}, "Tutorial");
    song["needsVoices"] = true;
    auto ps = start(song);
    playToStart(*ps);
    game->stepFor(0.5, 60);
    auto& music = *FlxG::sound.music;
    for (double drift : {20.0, 20.5}) {
        SCOPED_TRACE(drift);
        const double t = music.time();
        Conductor::songPosition = t - drift;
        ps->stepHit();
        if (drift > 20)
            EXPECT_DOUBLE_EQ(Conductor::songPosition, music.time());
        else
            EXPECT_DOUBLE_EQ(Conductor::songPosition, t - drift);
    }
}

TEST_F(PlayScreen, ClosingTheScreenLeavesNoListenerOrTimerThatCallsIt) {
    auto ps = start(chart({section(true, {{3000, 0, 0}})}));
    std::weak_ptr<PlayState> weak = ps;
    // Gives up the test's own reference, so that the weak pointer shows whether the game still
    // holds the screen after the switch.
    ps.reset();
    FlxG::switchState(std::make_shared<FlxState>());
    game->step(1.0 / 60);
    EXPECT_TRUE(weak.expired() || weak.lock()->isDestroyed());
    // Key events and the old count-in's timer reach nothing.
    game->keyDown(FlxKey::LEFT, game->nowMs());
    // Three seconds are as long as the whole count-in, so a timer left over from the old screen
    // would have fired by now.
    game->stepFor(3, 60);
    EXPECT_EQ(PlayState::instance, nullptr);
}

TEST_F(PlayScreen, TheScreensTimersAndTweensDieWithItWithoutASwitch) {
    // During the count-in (its timer, the receptors' fade-in, the tick pictures) and after a hit (the
    // pop-up's fades, started from the key listener).
    for (bool afterHit : {false, true}) {
        SCOPED_TRACE(afterHit);
        auto ps = start(chart({section(true, {{1000, 0, 0}})}));
        game->step(1.0 / 60);
        if (afterHit) {
            playToStart(*ps);
            while (Conductor::songPosition < 1000)
                game->step(1.0 / 60);
            // The position has just passed 1000 and the press carries that frame's clock, so it
            // lands within a frame of the note and is sure to hit.
            game->keyDown(FlxKey::LEFT, ps->lastFrameClock);
            game->step(1.0 / 60);
            ASSERT_EQ(ps->saveNotes.size(), 1u);
        }
        // Makes sure there is something to clean up, since the zero counts after destroy would
        // otherwise prove nothing. After a hit the count-in is over, so timers are only required
        // in the first round.
        ASSERT_GT(FlxTween::globalManager.count(), 0u);
        ASSERT_TRUE(afterHit || FlxTimer::globalManager.count() > 0);
        // Holds the timer beyond the screen's life so that its finished flag can still be read
        // after destroy.
        const auto countIn = ps->startTimer;
        ps->destroy();
        EXPECT_EQ(FlxTimer::globalManager.count(), 0u);
        EXPECT_EQ(FlxTween::globalManager.count(), 0u);
        EXPECT_TRUE(countIn->finished);
        game->stepFor(1, 60);
        game.reset();
    }
}

// Sets the beat and calls beatHit by hand, so no frame eases the zoom back between the calls.
// Beats 4 and 8 are multiples of four and would pulse the camera, beat 5 would not.
TEST_F(PlayScreen, BeatsPulseTheCameraAndBounceTheIcons) {
    FlxG::save.set("camzoom", true);
    auto ps = start(chart({section(false, {})}));
    ps->camZooming = true;
    const double zoom = ps->camGame->zoom;
    const double icon = ps->iconP1->width;
    ps->curBeat = 4;
    ps->beatHit();
    EXPECT_NEAR(ps->camGame->zoom, zoom + 0.015, 1e-9);
    EXPECT_NEAR(ps->iconP1->width, icon + 30, 1);
    ps->curBeat = 5;
    const double after = ps->camGame->zoom;
    ps->beatHit();
    EXPECT_DOUBLE_EQ(ps->camGame->zoom, after);
    // Beat 8 is due a pulse, but the zoom already stands above the limit for it and must not grow
    // any further.
    ps->camGame->zoom = 1.36;
    ps->curBeat = 8;
    ps->beatHit();
    EXPECT_DOUBLE_EQ(ps->camGame->zoom, 1.36);
}

// The rate is scaled to the frame rate: at a cap of 120 it is 0.04 * 30 / 120 = 0.01 a frame. The
// library's state is global, so it is reset before the test to drop any main object and after it
// to drop the cap.
TEST(PlayStateRules, TheFollowRateUsesTheFrameCapUntilTheCounterHasCounted) {
    // No main object: the counter reads nothing, so the stage's frame cap stands in.
    openfl::Lib::reset();
    openfl::Lib::stage().setFrameRate(120);
    EXPECT_DOUBLE_EQ(PlayState::followLerp(), 0.04 * (30.0 / 120));
    openfl::Lib::reset();
}

} // namespace

namespace {

TEST_F(PlayScreen, ThePauseOverlayMovesTheOffsetFileStepByStepAndPutsTheValueBackWhenItCannot) {
    TempFolder folder;
    const std::string dir = folder.str() + "/";
    // The offset is stored in the file's name and the content stays empty. Starting the song reads
    // 0 from it; two changes of -1 rename it step by step to "-2.offset", and no older file may be
    // left beside it.
    sys::File::saveContent(dir + "0.offset", "");
    PlayState::isSM = true;
    PlayState::pathToSm = folder.str();
    auto ps = start(chart({section(false, {})}));
    // Created by hand and not opened by the screen, so the test has to call create and, at the
    // end, destroy itself.
    auto pause = std::make_shared<PauseSubState>(0, 0);
    pause->create();
    pause->changeOffset(-1);
    pause->changeOffset(-1);
    EXPECT_EQ(sys::FileSystem::readDirectory(dir), (std::vector<std::string>{"-2.offset"}));
    EXPECT_EQ(PlayState::songOffset, -2);
    // Once the offset has changed, the menu offers no "Resume": the notes already loaded carry the
    // old offset, and going on means starting again.
    EXPECT_EQ(pause->menuItems, (std::vector<std::string>{"Restart Song", "Exit to menu"}));
    EXPECT_NE(pause->perSongOffset->text().find(": -2 -"), std::string::npos);

    // A folder that cannot take the file: memory keeps what the file says.
    PlayState::pathToSm = folder.str() + "/missing/deeper";
    pause->changeOffset(1);
    // The step of +1 would have made -1. Since no file could record it, the value goes back to -2
    // and memory and folder still agree.
    EXPECT_EQ(PlayState::songOffset, -2);
    pause->destroy();
    PlayState::isSM = false;
    PlayState::pathToSm.clear();
    PlayState::songOffset = 0;
}

TEST_F(PlayScreen, ThePauseMenuIsABoldListThatGlidesToItsRowsAndItsLinesFadeIn) {
    auto ps = start(chart({section(false, {})}));
    // Seeded so that a random draw on the way into the pause turns out the same on every run.
    FlxG::random.setSeed(7);
    game->keyDown(FlxKey::ESCAPE, game->nowMs());
    game->step(1.0 / 60);
    game->keyUp(FlxKey::ESCAPE, game->nowMs());
    auto pause = std::dynamic_pointer_cast<PauseSubState>(ps->subState);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->grpMenuShit, nullptr);
    ASSERT_EQ(pause->grpMenuShit->members.size(), 3u);
    std::vector<std::shared_ptr<FlxText>> lines;
    std::shared_ptr<FlxSprite> backdrop;
    for (auto& m : pause->members) {
        // FlxText is itself a sprite, so it has to be tried first, or the texts would be taken for
        // the backdrop. Of the plain sprites only the first one added is kept.
        if (auto t = std::dynamic_pointer_cast<FlxText>(m))
            lines.push_back(t);
        else if (auto s = std::dynamic_pointer_cast<FlxSprite>(m); s && !backdrop)
            backdrop = s;
    }
    ASSERT_GE(lines.size(), 2u);
    ASSERT_NE(backdrop, nullptr);
    const auto &title = lines[0], &difficulty = lines[1];
    EXPECT_EQ(title->text(), "Tutorial");
    EXPECT_EQ(difficulty->text(), "NORMAL");
    EXPECT_LT(backdrop->alpha, 0.1);
    EXPECT_LT(title->alpha, 0.1);
    EXPECT_LT(difficulty->alpha, 0.1);
    for (size_t i = 0; i < 3; ++i) {
        const auto& item = pause->grpMenuShit->members[i];
        EXPECT_EQ(item->text, pause->menuItems[i]);
        EXPECT_TRUE(item->isBold);
        EXPECT_TRUE(item->isMenuItem);
        EXPECT_EQ(item->pastX, 0);
        // The rows begin packed 70 px apart, with row 2 at 30 + 140 = 170, and glide from there to
        // the slots that listSlot gives. They close in gradually, hence the tolerance of half a
        // pixel further down.
        EXPECT_EQ(item->pastY, 30 + 70.0 * static_cast<double>(i));
        EXPECT_EQ(item->targetY, static_cast<double>(i));
    }

    game->stepFor(1.5, 60);
    EXPECT_NEAR(backdrop->alpha, 0.6, 1e-9);
    EXPECT_NEAR(title->alpha, 1, 1e-9);
    EXPECT_NEAR(title->y, 20, 1e-9);
    EXPECT_NEAR(difficulty->y, 52, 1e-9);
    for (size_t i = 0; i < 3; ++i) {
        const auto& item = pause->grpMenuShit->members[i];
        const FlxPoint slot = Alphabet::listSlot(static_cast<double>(i));
        EXPECT_NEAR(item->x, slot.x, 0.5) << i;
        EXPECT_NEAR(item->y, slot.y, 0.5) << i;
    }
    game->keyDown(FlxKey::DOWN, game->nowMs());
    game->step(1.0 / 60);
    EXPECT_EQ(pause->curSelected, 1);
    EXPECT_EQ(pause->grpMenuShit->members[0]->alpha, 0.6);
    EXPECT_EQ(pause->grpMenuShit->members[1]->alpha, 1);
    // targetY counts rows from the selected one, so after one step down row 1 has 0 and sits where
    // row 0 was.
    EXPECT_EQ(pause->grpMenuShit->members[1]->targetY, 0);
}

TEST_F(PlayScreen, LeavingAWatchedReplayFromThePauseRestoresTheSettingsAndLeavesTheSaveAlone) {
    auto ps = start(chart({section(false, {})}));
    // Set only after start, so the screen is built as a normal play and just the way out sees a
    // replay. The settings are given values a replay could have brought along.
    PlayState::loadRep = true;
    PlayStateChangeables::botPlay = true;
    PlayStateChangeables::scrollSpeed = 2.5;
    PlayStateChangeables::useDownscroll = true;
    FlxG::save.set("scrollSpeed", 1.7);
    FlxG::save.set("downscroll", true);
    FlxG::random.setSeed(7);
    game->keyDown(FlxKey::ESCAPE, game->nowMs());
    game->step(1.0 / 60);
    game->keyUp(FlxKey::ESCAPE, game->nowMs());
    game->step(1.0 / 60);
    auto pause = std::dynamic_pointer_cast<PauseSubState>(ps->subState);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(ps->paused);
    // Row 2 of the full menu, the exit. In the pauses without "Resume" the same entry is row 1.
    pause->curSelected = 2;
    game->keyDown(FlxKey::ENTER, game->nowMs());
    game->step(1.0 / 60);
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayStateChangeables::botPlay);
    // The settings go back to 1 and false although the save now says 1.7 and true, so they are not
    // read from the save at this point. The last two checks show that the save is not written
    // either.
    EXPECT_EQ(PlayStateChangeables::scrollSpeed, 1);
    EXPECT_FALSE(PlayStateChangeables::useDownscroll);
    EXPECT_EQ(FlxG::save.getNumber("scrollSpeed"), 1.7);
    EXPECT_TRUE(FlxG::save.getBool("downscroll"));
    FlxG::save.set("downscroll", false);
}

} // namespace

namespace {

TEST_F(PlayScreen, DeathOpensTheGameOverAndACharacterWithoutADeathStillGetsItsTune) {
    // "bf" plays firstDeath before the tune may start, so startVibin turns true only after the
    // animation, which the 3 s cover. "bf-pixel" has none here and must get the flag at once;
    // waiting for an animation that never ends would leave the screen silent.
    for (const char* player : {"bf", "bf-pixel"}) {
        SCOPED_TRACE(player);
        auto song = chart({section(false, {})});
        song["player1"] = player;
        auto ps = start(song);
        playToStart(*ps);
        ps->health = 0;
        game->step(1.0 / 60);
        game->step(1.0 / 60);
        auto over = std::dynamic_pointer_cast<GameOverSubstate>(ps->subState);
        ASSERT_NE(over, nullptr);
        EXPECT_TRUE(PlayState::boyfriend->stunned);
        EXPECT_TRUE(ps->paused);
        if (std::string(player) == "bf-pixel") {
            // No death animation to wait for.
            EXPECT_TRUE(over->startVibin);
            EXPECT_EQ(over->stageSuffix, "-pixel");
        } else {
            EXPECT_EQ(over->bf->currentAnim(), "firstDeath");
            EXPECT_FALSE(over->startVibin);
            game->stepFor(3, 60);
            EXPECT_TRUE(over->startVibin);
        }
        // Leaving by ESCAPE from the game over ends a watched replay too, so the flag is raised
        // here and must be down one frame later.
        PlayState::loadRep = true;
        game->keyDown(FlxKey::ESCAPE, game->nowMs());
        game->step(1.0 / 60);
        EXPECT_FALSE(PlayState::loadRep);
        game.reset();
    }
}

} // namespace

namespace {

TEST_F(PlayScreen, TheEndOfAWatchedReplayRestoresTheSettingsAndOpensTheResultsWhenAsked) {
    for (bool results : {true, false}) {
        SCOPED_TRACE(results);
        FlxG::save.set("scoreScreen", results);
        auto ps = start(chart({section(false, {})}));
        PlayState::loadRep = true; // nothing is written while a replay plays back
        PlayStateChangeables::scrollSpeed = 2;
        PlayStateChangeables::botPlay = true;
        PlayStateChangeables::useDownscroll = true;
        // Called straight away, without playing the song: the end of the song has to restore the
        // settings whether the results or the menu come next.
        ps->endSong();
        game->step(1.0 / 60);
        EXPECT_EQ(PlayStateChangeables::scrollSpeed, 1);
        EXPECT_FALSE(PlayStateChangeables::botPlay);
        EXPECT_FALSE(PlayStateChangeables::useDownscroll);
        if (results) {
            EXPECT_NE(std::dynamic_pointer_cast<ResultsScreen>(ps->subState), nullptr);
            // The results overlay is there after one frame, but inResults follows later, so the
            // test waits a little over a second for it.
            game->stepFor(1.1, 60);
            EXPECT_TRUE(PlayState::inResults);
        } else {
            EXPECT_NE(game->stateAs<FreeplayState>(), nullptr);
        }
        PlayState::loadRep = false;
        game.reset();
    }
}

} // namespace

namespace {

// The place of an object among the screen's members, or -1.
long slotOf(const FlxState& screen, const std::shared_ptr<FlxBasic>& object) {
    // Flixel draws a state's members in list order, so of two slots the lower one lies behind. The
    // pointers are compared by object, which lets a sprite or a group be looked up through its
    // base type.
    const auto& m = screen.members;
    auto it = std::find(m.begin(), m.end(), object);
    return it == m.end() ? -1 : static_cast<long>(it - m.begin());
}

TEST_F(PlayScreen, TheSongBarComesWithTheNotesAndEndsASecondEarlyAndTheWatermarkNamesTheVersion) {
    FlxG::save.set("songPosition", true);
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        FlxG::save.set("downscroll", down);
        auto ps = start(chart({section(false, {})}));
        ASSERT_NE(PlayState::songPosBar, nullptr);
        ASSERT_NE(ps->songName, nullptr);
        ASSERT_GT(ps->songLength, 1000);
        // The bar's range ends 1000 ms before the song does, so it is full for the last second.
        // The length is checked to be over 1000 first, since a shorter song would leave no range.
        EXPECT_EQ(PlayState::songPosBar->max(), ps->songLength - 1000);
        EXPECT_EQ(ps->songName->text(), "Tutorial");
        EXPECT_EQ(ps->songName->y, PlayState::songPosBG->y - (down ? 3 : 0));
        // Built with the music, before the notes' group.
        EXPECT_LT(slotOf(*ps, PlayState::songPosBG), slotOf(*ps, ps->notes));
        EXPECT_LT(slotOf(*ps, ps->songName), slotOf(*ps, ps->notes));
        size_t bars = 0;
        // Adds 1 for each member that is a bar, to catch a song bar that was added twice.
        for (auto& m : ps->members)
            bars += std::dynamic_pointer_cast<FlxBar>(m) != nullptr;
        EXPECT_EQ(bars, 2u) << "the health bar and one song bar";
        game.reset();
    }
    FlxG::save.set("songPosition", false);
    FlxG::save.set("downscroll", false);

    PlayState::storyDifficulty = 1;
    for (bool marks : {true, false}) {
        Main::watermarks = marks;
        auto ps = start(chart({section(false, {})}));
        EXPECT_EQ(ps->brylEngineWatermark->text(),
                  "Tutorial - Normal" + (marks ? " | BE " + MainMenuState::brylEngineVer : std::string()));
        game.reset();
    }
    Main::watermarks = true;
}

TEST_F(PlayScreen, ABackgroundVideoDrawsBehindTheCharactersAndLosingFocusPausesOnce) {
    auto ps = start(chart({section(false, {})}));
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    ASSERT_TRUE(ps->useVideo);
    ASSERT_TRUE(ps->videoSprite);
    EXPECT_EQ(PlayState::webmHandler, GlobalVideo::get());
    EXPECT_TRUE(GlobalVideo::get()->paused) << "before the song starts the video waits";
    EXPECT_DOUBLE_EQ(ps->videoSprite->x, -470);
    EXPECT_DOUBLE_EQ(ps->videoSprite->y, -30);
    const long video = slotOf(*ps, ps->videoSprite);
    ASSERT_GE(video, 0);
    const std::array<std::shared_ptr<FlxBasic>, 3> characters{PlayState::gf, PlayState::boyfriend,
                                                              PlayState::dad};
    for (const auto& c : characters)
        EXPECT_GT(slotOf(*ps, c), video);

    playToStart(*ps);
    EXPECT_FALSE(GlobalVideo::get()->paused) << "the song's start plays the video on";

    // Leaving and coming back both happen before the next frame, and the pause must still open.
    // The second round has them the other way about while the overlay is up, and must leave that
    // same overlay in place.
    game->focusLost();
    game->focusGained();
    game->step(1.0 / 60);
    EXPECT_TRUE(ps->paused);
    auto pause = std::dynamic_pointer_cast<PauseSubState>(ps->subState);
    ASSERT_NE(pause, nullptr);
    // With a background video there is no "Resume" row, so the menu starts with the restart.
    EXPECT_EQ(pause->menuItems, (std::vector<std::string>{"Restart Song", "Exit to menu"}));
    EXPECT_TRUE(GlobalVideo::get()->paused) << "the overlay pauses the video";
    game->focusGained();
    game->focusLost();
    game->step(1.0 / 60);
    EXPECT_EQ(ps->subState, pause) << "no second overlay while paused";
}

TEST_F(PlayScreen, ABackgroundVideoOpensOnTheWorkerAndOnlyTheCurrentOneOfALiveScreenTakesItsPlayer) {
    auto ps = start(chart({section(false, {})}));
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    auto first = GlobalVideo::get();
    ASSERT_TRUE(first);
    // Waits for the worker to finish opening the file but delivers nothing: the handler gets its
    // player in the next game->step. This keeps sprites and handlers to the main thread.
    VideoOpener::wait();
    EXPECT_FALSE(first->webm) << "the player arrives on the main thread only, at the next frame";
    EXPECT_EQ(ps->videoSprite->frameWidth, 0);
    game->step(1.0 / 60);
    ASSERT_TRUE(first->webm);
    EXPECT_TRUE(first->initialized);
    EXPECT_TRUE(first->webm->visible);
    EXPECT_TRUE(first->restarted);
    EXPECT_TRUE(first->paused) << "the pause asked for before it arrived holds";
    ASSERT_TRUE(first->bitmapData());
    // Compares the bitmaps by identity: the sprite must draw the very picture this handler's
    // player writes into, not a copy and not that of an earlier video.
    auto shows = [&ps](const std::shared_ptr<WebmHandler>& h) {
        return ps->videoSprite->graphic && ps->videoSprite->graphic->bitmap() == h->bitmapData();
    };
    EXPECT_TRUE(shows(first));
    EXPECT_DOUBLE_EQ(ps->videoSprite->scale.x, 1.2);
    auto* player = dynamic_cast<services::NullWebmPlayer*>(first->webm.get());
    ASSERT_NE(player, nullptr);
    // Still well inside the 3 s count-in, so the player must not have moved.
    game->stepFor(0.5);
    EXPECT_DOUBLE_EQ(player->positionMs(), 0) << "paused until the song starts";

    // Two replacements in one frame: only the last one's player is taken, the others' are let go.
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    auto second = GlobalVideo::get();
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    auto third = GlobalVideo::get();
    EXPECT_FALSE(first->webm) << "the playing one goes at once";
    EXPECT_FALSE(first->initialized);
    VideoOpener::wait();
    game->step(1.0 / 60);
    // The second request was replaced before its player could be delivered, so its handler stays
    // empty for good even though the worker did open the file.
    EXPECT_FALSE(second->webm);
    ASSERT_TRUE(third->webm);
    EXPECT_TRUE(shows(third));
    size_t sprites = 0;
    for (const auto& m : ps->members)
        if (std::dynamic_pointer_cast<FlxSprite>(m) && m == ps->videoSprite) ++sprites;
    EXPECT_EQ(sprites, 1u);

    // A screen destroyed before its video arrives receives nothing.
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    auto orphan = GlobalVideo::get();
    std::weak_ptr<FlxSprite> sprite = ps->videoSprite;
    // Both references have to go: the test's own and the one the running game holds. The order of
    // the two does not matter, but the screen is only gone after the second.
    ps.reset();
    game.reset();
    VideoOpener::wait();
    // No game is left to step, so the delivery a frame would make is called by hand. The expired
    // sprite shows that the waiting request did not keep it alive.
    VideoOpener::deliver();
    EXPECT_FALSE(orphan->webm);
    EXPECT_FALSE(orphan->restarted);
    EXPECT_TRUE(sprite.expired());
    VideoOpener::wait();
}

TEST_F(PlayScreen, TheVideoSpriteGoesWhenTheVideoEndsAndTheFocusHandlerWhenTheSongEnds) {
    auto& window = lime::Application::current().window;
    // The window is global and may have other listeners, so the test compares with the counts
    // before the screen and not with fixed numbers.
    const size_t outBefore = window.onFocusOut.size(), inBefore = window.onFocusIn.size();
    {
        auto ps = start(chart({section(false, {})}));
        ps->backgroundVideo("assets/videos/modchartBg.webm");
        EXPECT_EQ(window.onFocusOut.size(), outBefore + 1);
        playToStart(*ps);
        // Ends the video by calling its end handler, without playing it through. The sprite is
        // taken off in the next frame, not inside the call.
        GlobalVideo::get()->onEnd();
        game->step(1.0 / 60);
        EXPECT_TRUE(ps->removedVideo);
        EXPECT_EQ(slotOf(*ps, ps->videoSprite), -1);
        EXPECT_EQ(window.onFocusOut.size(), outBefore + 1) << "the song keeps its focus handler";
        EXPECT_EQ(window.onFocusIn.size(), inBefore + 1);
        game->focusLost();
        game->focusGained();
        game->step(1.0 / 60);
        EXPECT_TRUE(ps->paused) << "once the video is gone, leaving the window still pauses the song";
        EXPECT_NE(std::dynamic_pointer_cast<PauseSubState>(ps->subState), nullptr);
        game.reset();
    }
    {
        auto ps = start(chart({section(false, {})}));
        ps->backgroundVideo("assets/videos/modchartBg.webm");
        playToStart(*ps);
        PlayState::rep = nullptr; // no replay file from here
        ps->endSong();
        EXPECT_EQ(slotOf(*ps, ps->videoSprite), -1);
        // The focus handler belongs to the song and not to the video: it survives the video's end
        // in the block above and goes here inside endSong, before another frame has run.
        EXPECT_EQ(window.onFocusOut.size(), outBefore);
        game.reset();
    }
    EXPECT_EQ(window.onFocusOut.size(), outBefore) << "leaving the screen lets go of the window";
}

TEST_F(PlayScreen, AVideoStartedAfterAnEndedOneLeavesTheScreenWhenItEndsToo) {
    auto ps = start(chart({section(false, {})}));
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    playToStart(*ps);
    GlobalVideo::get()->onEnd();
    game->step(1.0 / 60);
    ASSERT_EQ(slotOf(*ps, ps->videoSprite), -1);

    // A script starts the video again later in the song.
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    VideoOpener::wait();
    game->step(1.0 / 60);
    ASSERT_GE(slotOf(*ps, ps->videoSprite), 0);
    // The flag speaks of the current video. It is true after the first one ended, false again once
    // the next one is on the screen, and true when that one has ended as well.
    EXPECT_FALSE(ps->removedVideo);
    GlobalVideo::get()->onEnd();
    game->step(1.0 / 60);
    EXPECT_EQ(slotOf(*ps, ps->videoSprite), -1) << "its last picture does not stay for the rest of the song";
    EXPECT_TRUE(ps->removedVideo);
}

TEST_F(PlayScreen, TheFreePlayEndAndThePauseExitGoToTheMenuOfTheMode) {
    FlxG::save.set("scoreScreen", false);
    {
        auto ps = start(chart({section(false, {})}));
        playToStart(*ps);
        PlayState::rep = nullptr; // no replay file from here
        ps->endSong();
        game->step(1.0 / 60);
        EXPECT_NE(game->stateAs<FreeplayState>(), nullptr);
        game.reset();
    }
    for (bool story : {false, true}) {
        SCOPED_TRACE(story);
        auto ps = start(chart({section(false, {})}));
        // Set after the screen was built: which menu the exit leads to is decided when leaving,
        // not at the start.
        PlayState::isStoryMode = story;
        ps->backgroundVideo("assets/videos/modchartBg.webm");
        playToStart(*ps);
        FlxG::random.setSeed(7);
        game->keyDown(FlxKey::ESCAPE, game->nowMs());
        game->step(1.0 / 60);
        game->keyUp(FlxKey::ESCAPE, game->nowMs());
        game->step(1.0 / 60);
        auto pause = std::dynamic_pointer_cast<PauseSubState>(ps->subState);
        ASSERT_NE(pause, nullptr);
        pause->curSelected = 1; // "Exit to menu" once "Resume" is gone
        game->keyDown(FlxKey::ENTER, game->nowMs());
        game->step(1.0 / 60);
        // The video is taken down in the same frame as the ENTER, one frame before the menu is
        // checked for.
        EXPECT_TRUE(ps->removedVideo);
        game->step(1.0 / 60);
        if (story)
            EXPECT_NE(game->stateAs<StoryMenuState>(), nullptr);
        else
            EXPECT_NE(game->stateAs<FreeplayState>(), nullptr);
        PlayState::isStoryMode = false;
        game.reset();
    }
}

} // namespace

namespace {

TEST_F(PlayScreen, TheEasterEggPauseTogglesItsButtonsAndLeadsBackToTheSongOrTheMainMenu) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        // The way back builds a new play screen from the static song. This test never calls start,
        // so it has to provide the chart itself.
        PlayState::SONG = chart({section(false, {})});
        game = TestGame::start<GitarooPause>();
        auto egg = game->stateAs<GitarooPause>();
        ASSERT_NE(egg, nullptr);
        // Frame 1 of a button is its yellow (chosen) look.
        auto shown = [&] {
            return std::pair{egg->replayButton->animation.curAnim->curFrame,
                             egg->cancelButton->animation.curAnim->curFrame};
        };
        EXPECT_TRUE(egg->replaySelect);
        EXPECT_EQ(shown(), (std::pair{1, 0}));
        EXPECT_NE(egg->replayButton->animation.frameIndex(), egg->cancelButton->animation.frameIndex());
        // The arrows toggle between two buttons: one tap moves to cancel, and the tap to the right
        // below moves back. The round that returns to the song therefore checks the toggle in both
        // directions.
        game->tap(FlxKey::LEFT);
        game->step();
        EXPECT_FALSE(egg->replaySelect);
        EXPECT_EQ(shown(), (std::pair{0, 1}));
        if (!cancel) {
            game->tap(FlxKey::RIGHT);
            game->step();
            EXPECT_EQ(shown(), (std::pair{1, 0}));
        }
        game->tap(FlxKey::ENTER);
        game->step();
        game->step();
        if (cancel)
            EXPECT_NE(game->stateAs<MainMenuState>(), nullptr);
        else
            EXPECT_NE(game->stateAs<PlayState>(), nullptr);
        game.reset();
    }
}

} // namespace

namespace {

TEST_F(PlayScreen, AFinishedPlayWritesItsReplayIntoTheReplaysFolder) {
    FlxG::save.set("scoreScreen", false);
    auto ps = start(chart({section(false, {})}));
    playToStart(*ps);
    // The working directory in a scratch folder (assets still read from the repository), so whatever the
    // end writes under "assets/" lands there.
    const std::string keepRoot = openfl::Assets::root();
    // Made absolute while the working directory is still the repository. Once the scratch folder
    // is current, a relative root would no longer find the assets.
    openfl::Assets::setRoot(std::filesystem::current_path().generic_string());
    std::vector<std::string> written;
    {
        // Changes the working directory for the life of this block only. The folder has to be
        // listed inside it, because the relative path means another place after the block.
        const WorkingFolder scratch;
        ps->endSong();
        written = sys::FileSystem::readDirectory("assets/replays");
    }
    openfl::Assets::setRoot(keepRoot);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rfind("replay-Tutorial-time", 0), 0u) << written[0];
}

TEST_F(PlayScreen, TheLastSongOfAWeekGoesToTheStoryMenuAndUnlocksTheNextWeek) {
    FlxG::save.set("scoreScreen", false);
    struct Case {
        bool validScore;
        bool weekScoreKept;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.validScore);
        Highscore::songScores.clear();
        FlxG::save.set("weekUnlocked", 0);
        StoryMenuState::weekUnlocked = {true};
        PlayState::isStoryMode = true;
        PlayState::storyWeek = 0;
        PlayState::storyDifficulty = 1;
        // One entry, the song being played, makes this the week's last song. The others read on
        // from the list.
        PlayState::storyPlaylist = {"Tutorial"};
        PlayState::campaignScore = 100;
        auto song = chart({section(false, {})});
        song["validScore"] = c.validScore;
        auto ps = start(song);
        playToStart(*ps);
        ps->songScore = 250;
        PlayState::rep = nullptr;
        ps->endSong();
        // The week's score is the campaign's 100 plus this song's 250, so 350. It is entered in
        // the highscores only for a chart with a valid score, while the campaign total and the
        // next week's unlocking do not depend on that.
        EXPECT_EQ(Highscore::songScores.count("week0"), c.weekScoreKept ? 1u : 0u);
        if (c.weekScoreKept) {
            EXPECT_EQ(Highscore::songScores["week0"], 350);
        }
        game->step(1.0 / 60);
        EXPECT_NE(game->stateAs<StoryMenuState>(), nullptr);
        EXPECT_EQ(PlayState::campaignScore, 350);
        EXPECT_TRUE(PlayState::storyPlaylist.empty());
        EXPECT_EQ(FlxG::save.getNumber("weekUnlocked"), 1) << "unlocked even without a valid score";
        EXPECT_DOUBLE_EQ(Conductor::bpm, 102);
        game.reset();
    }
    // These statics would otherwise make later tests play in story mode or carry this score on.
    PlayState::isStoryMode = false;
    PlayState::campaignScore = 0;
    StoryMenuState::weekUnlocked = {true};
    Highscore::songScores.clear();
}

TEST_F(PlayScreen, TheNextSongOfAWeekComesWithoutTheFadesOutAndIn) {
    // As the title leaves them for every later screen.
    auto fade = [](double seconds) {
        auto t = std::make_shared<TransitionData>();
        t->duration = seconds;
        return t;
    };
    // Real durations are needed here: with no default transition there would be no fade to skip
    // and the test would pass without proving anything. A fade out of 0.7 s could not be over
    // after the single frame below.
    FlxTransitionableState::defaultTransIn = fade(1);
    FlxTransitionableState::defaultTransOut = fade(0.7);
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 1;
    PlayState::storyPlaylist = {"Tutorial", "Tutorial"};
    auto ps = start(chart({section(false, {})}));
    playToStart(*ps);
    PlayState::rep = nullptr;
    ps->endSong();
    game->step(1.0 / 60);
    auto next = game->stateAs<PlayState>();
    ASSERT_NE(next, nullptr);
    // Both songs are play screens, so the type alone cannot show that the switch took place; the
    // object has to be a different one.
    EXPECT_NE(next, ps) << "no fade out first";
    EXPECT_EQ(std::dynamic_pointer_cast<Transition>(next->subState), nullptr) << "no fade in";
    // The skip holds for one change of screens. Both flags must be used up by now, or the next
    // ordinary change would lose its fades too.
    EXPECT_FALSE(FlxTransitionableState::skipNextTransIn);
    EXPECT_FALSE(FlxTransitionableState::skipNextTransOut);
    game.reset();
    FlxTransitionableState::defaultTransIn = nullptr;
    FlxTransitionableState::defaultTransOut = nullptr;
    PlayState::isStoryMode = false;
    PlayState::storyPlaylist.clear();
    PlayState::prevCamFollow = nullptr;
}

TEST_F(PlayScreen, TheNextSongOfAWeekLoadsOrAMissingChartGoesBackToTheStoryMenu) {
    struct Case {
        const char* next;
        bool loads;
        bool lightsOut;
    };
    const Case cases[] = {
        {"Tutorial", true, false},
        {"Eggnog", false, true}, // no chart of ours: the lights still go out first
        {"No Such Song", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        PlayState::isStoryMode = true;
        PlayState::storyDifficulty = 1;
        PlayState::storyPlaylist = {"Tutorial", c.next};
        auto ps = start(chart({section(false, {})}));
        playToStart(*ps);
        PlayState::rep = nullptr;
        const size_t alertsBefore = game->alerts().size();
        ps->endSong();
        // Checked before any frame runs: the HUD is hidden by endSong itself, ahead of loading the
        // chart, so it happens for "Eggnog" even though loading then fails.
        EXPECT_EQ(ps->camHUD->visible, !c.lightsOut);
        // The finished song leaves the list at once, also when the one after it turns out to be
        // missing.
        EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{c.next}));
        game->step(1.0 / 60);
        if (c.loads) {
            auto next = game->stateAs<PlayState>();
            ASSERT_NE(next, nullptr);
            EXPECT_NE(next, ps);
            EXPECT_EQ(game->alerts().size(), alertsBefore);
        } else {
            EXPECT_NE(game->stateAs<StoryMenuState>(), nullptr);
            // A missing chart is reported with exactly one alert before the story menu opens.
            EXPECT_EQ(game->alerts().size(), alertsBefore + 1);
        }
        game.reset();
    }
    PlayState::isStoryMode = false;
    PlayState::storyPlaylist.clear();
    PlayState::prevCamFollow = nullptr;
}

} // namespace

namespace {

TEST_F(PlayScreen, ClosestNotesAreInStrumTimeOrderWithTiesInChartOrder) {
    // The note at 999.5 is third in the chart but earliest, so it must come first. The other three
    // share 1000 and have to keep the order 3, 0, 1 in which the chart lists them; sorting ties by
    // lane would give 0, 1, 3.
    auto ps = start(chart({section(true, {{1000, 3, 0}, {1000, 0, 0}, {999.5, 2, 0}, {1000, 1, 0}})}));
    playToStart(*ps);
    for (int i = 0; i < 600 && Conductor::songPosition < 950; ++i)
        game->step(1.0 / 60);
    ASSERT_EQ(ps->closestNotes.size(), 4u);
    std::vector<int> lanes;
    for (auto& n : ps->closestNotes)
        lanes.push_back(n->noteData);
    EXPECT_EQ(lanes, (std::vector<int>{2, 3, 0, 1}));
}

} // namespace

namespace {

TEST_F(PlayScreen, AStepManiaSongReadsItsOffsetFromItsOwnFolderOrStartsOne) {
    struct Case {
        std::vector<std::string> files;
        double offset;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"12.5.offset"}, 12.5, {"12.5.offset"}},
        {{}, 99, {"99.offset"}}, // the last song's offset carries over and names the new file
        {{"notes.sm", "x.offset"}, 0, {"notes.sm", "x.offset"}}, // no number: no offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.back());
        TempFolder folder;
        for (const auto& f : c.files)
            sys::File::saveContent(folder / f, "");
        PlayState::isSM = true;
        PlayState::pathToSm = folder.str();
        // Stands for the value a previous song left in the static. The three cases then replace it
        // with the file's number, keep it, or fall back to 0.
        PlayState::songOffset = 99;
        auto ps = start(chart({section(true, {{1000, 0, 0}})}));
        EXPECT_DOUBLE_EQ(PlayState::songOffset, c.offset);
        auto names = sys::FileSystem::readDirectory(folder.str());
        // The order in which a directory is listed is not fixed, so the names are sorted before
        // they are compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.after);
        ASSERT_EQ(ps->unspawnNotes.size(), 1u);
        // The offset reaches the notes as well: 1012.5, 1099 and 1000 in the three cases.
        EXPECT_DOUBLE_EQ(ps->unspawnNotes[0]->strumTime, 1000 + c.offset);
        game.reset();
    }
    PlayState::isSM = false;
    PlayState::pathToSm.clear();
    PlayState::songOffset = 0;
}

} // namespace

namespace {

// A pad on slot 0, whose buttons play the lanes by the saved pad bindings (the D-pad by default).
class PadPlay : public PlayScreen {
protected:
    void SetUp() override {
        // The base goes up first and down last, so the pad switch is changed only while the slot
        // is in place. The switch is static and has to be off again for the keyboard tests.
        PlayScreen::SetUp();
        KeyBinds::gamepad = true;
    }
    void TearDown() override {
        KeyBinds::gamepad = false;
        PlayScreen::TearDown();
    }
    void pad(backend::EventType type, int button = 0) {
        backend::Event e;
        e.type = type;
        // All events carry the same id, so the buttons belong to the pad that PadAdded announced.
        // A test has to send that event before its first press.
        e.padId = 100;
        e.button = button;
        e.timestamp = game->nowMs();
        game->backend().inject(e);
    }
    // Sends all the buttons before stepping, so they count as pressed together in one frame, and
    // releases them for a second frame. A call therefore moves the song on by two frames.
    void press(std::initializer_list<int> buttons) {
        for (int b : buttons)
            pad(backend::EventType::PadButtonDown, b);
        game->step(1.0 / 60);
        for (int b : buttons)
            pad(backend::EventType::PadButtonUp, b);
        game->step(1.0 / 60);
    }
};

TEST_F(PadPlay, PadButtonsHitTheirLanesAndAHitIsNeverAlsoAMiss) {
    FlxG::save.set("ghost", false);
    auto ps = start(chart({section(true, {{1000, 0, 0}, {1000, 2, 0}, {3000, 1, 0}})}));
    pad(backend::EventType::PadAdded);
    playToStart(*ps);
    // Stops with the note less than one frame ahead, so the press comes at most about 16.7 ms
    // early and is judged "sick".
    while (Conductor::songPosition + 1000.0 / 60 < 1000)
        game->step(1.0 / 60);
    press({FlxGamepadInputID::DPAD_LEFT, FlxGamepadInputID::DPAD_UP});

    EXPECT_EQ(PlayState::sicks, 2);
    EXPECT_EQ(PlayState::misses, 0) << "with ghost tapping off, a pad hit is booked once";
    EXPECT_EQ(ps->combo, 2);
    ASSERT_EQ(ps->saveJudge, (std::vector<std::string>{"sick", "sick"}));
    ASSERT_EQ(ps->replayAna->anaArray.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Ana& record = ps->replayAna->anaArray[i];
        SCOPED_TRACE(record.key);
        EXPECT_EQ(record.key, i == 0 ? 0 : 2);
        EXPECT_TRUE(record.hit);
        EXPECT_EQ(record.hitJudge, "sick");
        EXPECT_EQ(record.nearestNote, (std::vector<double>{1000, static_cast<double>(record.key), 0}));
    }

    // Nothing near in the lane: a miss, and the pad's press takes no health of its own.
    press({FlxGamepadInputID::DPAD_DOWN});
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_EQ(ps->combo, 0);
    // An empty keyboard press with ghost tapping off costs 0.2 health; the pad's books the miss
    // and breaks the combo but leaves the health at 2.
    EXPECT_DOUBLE_EQ(ps->health, 2);
    ASSERT_EQ(ps->replayAna->anaArray.size(), 3u);
    EXPECT_FALSE(ps->replayAna->anaArray[2].hit);
    EXPECT_EQ(ps->replayAna->anaArray[2].hitJudge, "miss");
    EXPECT_EQ(ps->notes->length(), 1) << "the far note stays";
}

TEST_F(PadPlay, APadPressTakesTheEarliestNoteOfItsLaneAndGhostTappingSparesAnEmptyOne) {
    FlxG::save.set("ghost", true);
    // Two notes of one lane inside the hit window at once.
    auto ps = start(chart({section(true, {{1000, 3, 0}, {1100, 3, 0}})}));
    pad(backend::EventType::PadAdded);
    playToStart(*ps);
    while (Conductor::songPosition + 1000.0 / 60 < 1000)
        game->step(1.0 / 60);
    press({FlxGamepadInputID::DPAD_RIGHT, FlxGamepadInputID::DPAD_LEFT});
    ASSERT_EQ(ps->saveNotes.size(), 1u);
    // A record starts with the note's time, which shows that the earlier of the two was taken. The
    // DPAD_LEFT press in the same frame has an empty lane and, with ghost tapping on, costs
    // nothing.
    EXPECT_DOUBLE_EQ(ps->saveNotes[0][0], 1000);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(ps->notes->length(), 1);
}

TEST_F(PadPlay, AKeyPressedInTheSameFrameLeavesThePadToTheKeyboard) {
    auto ps = start(chart({section(true, {{1000, 0, 0}, {1000, 1, 0}})}));
    pad(backend::EventType::PadAdded);
    playToStart(*ps);
    while (Conductor::songPosition + 1000.0 / 60 < 1000)
        game->step(1.0 / 60);
    // Stamped before press steps the game, so the key and the pad's button meet in the same frame.
    // Both lanes have a note due, and only the keyboard's may be played.
    game->keyDown(FlxKey::LEFT, game->nowMs());
    press({FlxGamepadInputID::DPAD_DOWN});
    ASSERT_EQ(ps->saveNotes.size(), 1u);
    EXPECT_DOUBLE_EQ(ps->saveNotes[0][2], 0) << "only the key's lane was played";
}

TEST_F(PlayScreen, AHoldWithANegativeLanePlaysInTheLaneItIsDrawnIn) {
    FlxG::save.set("ghost", true);
    // [400, -1, 600]: a hold drawn in lane 1 whose pieces are played by holding that lane.
    auto ps = start(chart({section(true, {{400, -1, 600}})}));
    playToStart(*ps);
    // Pressed long before the head at 400 and held to the end. Ghost tapping keeps this early
    // press from costing a miss of its own, so the one miss counted below is the head's. The
    // pieces of the 600 ms hold, from 550 to 1000 a step of 150 ms apart, are played by the held
    // key.
    game->keyDown(FlxKey::DOWN, game->nowMs());
    game->stepFor(1.4, 60);
    EXPECT_GT(Conductor::songPosition, 1300);
    EXPECT_EQ(PlayState::misses, 1) << "the head cannot be pressed and goes by";
    EXPECT_LT(ps->health, 2);
    EXPECT_EQ(ps->notes->length(), 0);
}

} // namespace
