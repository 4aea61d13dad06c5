/*
 * Checks the results shown after a song in two stages: first the texts, song names, statistics and
 * graph points through plain calls on hand-made records, then the overlay itself, opened over a
 * running play screen. The overlay tests set PlayState's counters, save a replay, open
 * ResultsScreen as a sub-state and press keys. A key press is followed by two steps, the first to
 * handle the key and the second for the new state or the alert to appear. Scores, counters, song
 * and replay are static, so the fixture clears them around a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "BrylEngineData.h"
#include "Conductor.h"
#include "FreeplayState.h"
#include "Highscore.h"
#include "MainMenuState.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "audio/SoundCache.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "openfl/utils/Assets.h"
#include "support/OnScreen.h"
#include "support/TestGame.h"

#include "HitGraph.h"
#include "OFLSprite.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "SettingsSlot.h"
#include "support/WorkingFolder.h"

namespace {

TEST(ResultsTexts, TitleCountsAndKeyHelp) {
    EXPECT_EQ(ResultsScreen::titleText(false), "Song Cleared!");
    EXPECT_EQ(ResultsScreen::titleText(true), "Week Cleared!");
    // The combo is printed one higher than it is passed, 87 as 88 and 0 as 1, and the accuracy is
    // rounded to two decimals, 96.534 to 96.53.
    EXPECT_EQ(
        ResultsScreen::judgementText({120, 14, 3, 2}, 87, 48230, 96.534, "(SDCB) AA.", false),
        "Judgements:\nSicks - 120\nGoods - 14\nBads - 3\n\nCombo Breaks: 2\nHighest Combo: 88\nScore: 48230\n"
        "Accuracy: 96.53%\n\n(SDCB) AA.\n\nF1 - View replay\nF2 - Replay song\n        ");
    // Watching a replay: no F1/F2 help.
    EXPECT_EQ(ResultsScreen::judgementText({0, 0, 0, 0}, 0, 0, 100, "(MFC) AAAAA", true),
              "Judgements:\nSicks - 0\nGoods - 0\nBads - 0\n\nCombo Breaks: 0\nHighest Combo: 1\nScore: 0\n"
              "Accuracy: 100%\n\n(MFC) AAAAA\n\n\n        ");
    EXPECT_EQ(ResultsScreen::continueText(false), "Press ENTER to continue.");
    EXPECT_EQ(ResultsScreen::continueText(true), "Press A to continue.");
}

TEST(ResultsTexts, SongNamesForScoresAndCharts) {
    // The two functions expect different spellings. highscoreName has short names for "Dad Battle"
    // and "Philly Nice" and joins other words with a dash, so the lower-case "dad battle" becomes
    // "dad-battle"; chartName maps the lower-case spellings to the same short names.
    EXPECT_EQ(ResultsScreen::highscoreName("Dad Battle"), "Dadbattle");
    EXPECT_EQ(ResultsScreen::highscoreName("Philly Nice"), "Philly");
    EXPECT_EQ(ResultsScreen::highscoreName("dad battle"), "dad-battle");
    EXPECT_EQ(ResultsScreen::highscoreName("Satin Panties"), "Satin-Panties");
    EXPECT_EQ(ResultsScreen::chartName("dad battle"), "Dadbattle");
    EXPECT_EQ(ResultsScreen::chartName("philly nice"), "Philly");
}

// Starts from a new record and replaces just what the statistics read, so no file is needed.
Replay replayWith(json::Value notes, json::Value judgements, int sf = 10) {
    Replay rep("na");
    rep.replay["songNotes"] = std::move(notes);
    rep.replay["songJudgements"] = std::move(judgements);
    rep.replay["sf"] = sf;
    return rep;
}

TEST(ResultsStatistics, RatiosAndMeanStayFiniteWithEmptyLists) {
    struct Case {
        int sicks, goods, bads;
        double sa, ga;
    };
    // Ratios are rounded to one decimal, 10 / 3 to 3.3, and a divisor of 0 gives 0: ten sicks
    // without a good print no infinite ratio.
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{10, 0, 0, 0, 0}, Case{10, 3, 0, 3.3, 0},
                          Case{7, 2, 4, 3.5, 0.5}, Case{1, 3, 7, 0.3, 0.4}}) {
        const auto stats = ResultsScreen::statistics(c.sicks, c.goods, c.bads, Replay("na").replay);
        EXPECT_EQ(stats.sicksPerGood, c.sa) << c.sicks << "/" << c.goods;
        EXPECT_EQ(stats.goodsPerBad, c.ga) << c.goods << "/" << c.bads;
        EXPECT_EQ(stats.mean, 0); // no entries
    }
    // A null record counts as one without notes.
    EXPECT_EQ(ResultsScreen::statistics(0, 0, 0, json::Value(nullptr)).mean, 0);
}

TEST(ResultsStatistics, MissesCountInTheMeanButNotInItsSum) {
    // A hit 12.5 late, a sustain piece 3 early, a miss (166 at 10 safe frames), an empty entry.
    const Replay rep =
        replayWith(json::Value::parse("[[1000, 0, 1, 12.5], [1100, -1, 1, -3], [1200, 0, 2, 166], []]"),
                   {"sick", "sick", "miss", "good"});
    // The divisor is the number of entries, with the miss and the empty one included: (12.5 - 3) /
    // 4 = 2.375, rounded to 2.38.
    EXPECT_EQ(ResultsScreen::statistics(1, 1, 1, rep.replay).mean, 2.38); // 9.5 / 4
    // Only misses: mean 0.
    EXPECT_EQ(ResultsScreen::statistics(0, 0, 0,
                                        replayWith(json::Value::parse("[[5, 0, 0, 83]]"), {"miss"}, 5).replay)
                  .mean,
              0);
}

TEST(ResultsStatistics, StatisticsLine) {
    // The ratios are rounded to whole numbers here, 3.5 to 4 and 0.4 to 0, while the mean keeps
    // its decimals. Difficulty 2 prints HARD and 0 prints EASY.
    EXPECT_EQ(ResultsScreen::settingsTextFor(10, {3.5, 0.4, -2.38}, "Dad Battle", 2),
              "SF: 10 | Ratio (SA/GA): 4:1 0:1 | Mean: -2.38ms | Played on Dad Battle HARD");
    EXPECT_EQ(ResultsScreen::settingsTextFor(5, {0, 0, 0}, "Tutorial", 0),
              "SF: 5 | Ratio (SA/GA): 0:1 0:1 | Mean: 0ms | Played on Tutorial EASY");
}

class ResultsGraph : public SettingsSlot {};

TEST_F(ResultsGraph, EveryJudgedNoteButSustainPiecesReachesTheGraph) {
    const Replay rep =
        replayWith(json::Value::parse("[[1000, 0, 1, 12.5], [1100, -1, 1, -3], [1200, 0, 2, 166], [], "
                                      "[1300, 200]]"),
                   {"sick", "sick", "miss", "good"});
    HitGraph graph(0, 0, 495, 240, rep);
    // The graph is an optional last argument that statistics fills as it goes through the notes.
    // Five notes give four points, because the one with -1 in second place is a sustain piece.
    ResultsScreen::statistics(0, 0, 0, rep.replay, &graph);
    ASSERT_EQ(graph.history.size(), 4u);
    EXPECT_EQ(graph.history[0].judge, "sick");
    EXPECT_EQ(graph.history[0].diff, 12.5);
    EXPECT_EQ(graph.history[0].time, 1000);
    EXPECT_EQ(graph.history[1].judge, "miss");
    EXPECT_EQ(graph.history[1].diff, 166);
    // Judgements are looked up by the note's place in songNotes, not by its place in the graph:
    // the fourth note takes the fourth judgement although it is the third point.
    EXPECT_EQ(graph.history[2].judge, "good"); // the empty entry: time 0, timing 0
    EXPECT_EQ(graph.history[2].time, 0);
    EXPECT_EQ(graph.history[3].judge, ""); // no judgement recorded for it
    // [1300, 200] has no fourth value, so its timing reads as 0.
    EXPECT_EQ(graph.history[3].diff, 0);
}

} // namespace

// The overlay over the real play screen, in a scratch working directory (replays are written there)
// over the game's own assets.
namespace {

namespace fs = std::filesystem;

class ResultsOverlay : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        folder.emplace();
        // The working directory is now the scratch folder, so assets have to be looked up from the
        // source tree instead.
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        // The players come before initSave, which puts the saved layout on controls that already
        // exist.
        PlayerSettings::init();
        BrylEngineData::initSave();
        Highscore::songScores.clear();
        Highscore::songCombos.clear();
        PlayState::isStoryMode = false;
        PlayState::storyWeek = 0;
        PlayState::storyDifficulty = 1;
        PlayState::startTime = 0;
        PlayState::loadRep = false;
        PlayState::inResults = false;
        PlayState::isSM = false;
        // One note at 5000 ms is enough for a playable song, and it lies well after the single
        // step run before the overlay opens.
        PlayState::SONG =
            json::Value::parse(R"({"song": "Tutorial", "bpm": 100, "speed": 1, "needsVoices": false,
            "player1": "bf", "player2": "dad", "stage": "stage", "validScore": false,
            "notes": [{"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [[5000, 0, 0]]}]})");
        Paths::setCurrentLevel("week0");
        game = TestGame::start<PlayState>();
        play = game->stateAs<PlayState>();
        ASSERT_TRUE(play);
        game->step();
    }
    void TearDown() override {
        // The game is released before the fixture's own reference to the play screen, and the
        // sounds are shut down before their cache is cleared. The static fields after that outlive
        // the game and have to be reset by hand.
        game.reset();
        play.reset();
        FlxG::sound.shutdown();
        audio::SoundCache::instance().clear();
        PlayState::SONG = nullptr;
        PlayState::rep = nullptr;
        PlayState::loadRep = false;
        PlayState::isStoryMode = false;
        PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = PlayState::misses = 0;
        PlayState::campaignSicks = PlayState::campaignGoods = PlayState::campaignBads =
            PlayState::campaignMisses = 0;
        PlayState::highestCombo = 0;
        Highscore::songScores.clear();
        Highscore::songCombos.clear();
        openfl::Assets::setRoot("");
        folder.reset();
        SettingsSlot::TearDown();
    }

    // The song just played: counters, score, accuracy and its saved replay.
    void finishSong(int score, double accuracy) {
        PlayState::sicks = 5, PlayState::goods = 2, PlayState::bads = 1, PlayState::misses = 3;
        PlayState::highestCombo = 9;
        play->songScore = score;
        play->accuracy = accuracy;
        PlayState::rep = std::make_shared<Replay>("na");
        // The record lists one miss where the counter says 3, so a test can tell which of the two
        // a text was made from.
        PlayState::rep->SaveReplay({{1000, 0, 1, 10}, {1200, 0, 2, -4}, {1400, 0, 3, 166}},
                                   {"sick", "good", "miss"}, Analysis(), 1, "");
    }

    std::shared_ptr<ResultsScreen> openResults() {
        // As at the song's end: no pausing any more.
        play->canPause = false;
        auto results = std::make_shared<ResultsScreen>();
        play->openSubState(results);
        // The play screen takes up the sub-state in this step, so the overlay's texts exist when
        // the function returns.
        game->step();
        return results;
    }

    std::optional<WorkingFolder> folder;
    std::unique_ptr<TestGame> game;
    // Shared ownership keeps the first play screen alive after the game has switched away from it,
    // so tests can still compare against it.
    std::shared_ptr<PlayState> play;
};

TEST_F(ResultsOverlay, FreePlayShowsTheSongsCountsGraphAndStatistics) {
    finishSong(4321, 87.5);
    auto results = openResults();
    EXPECT_EQ(results->text->text(), "Song Cleared!");
    EXPECT_EQ(
        results->comboText->text(),
        "Judgements:\nSicks - 5\nGoods - 2\nBads - 1\n\nCombo Breaks: 3\nHighest Combo: 10\nScore: 4321\n"
        "Accuracy: 87.5%\n\n(SDCB) A.\n\nF1 - View replay\nF2 - Replay song\n        ");
    EXPECT_EQ(results->contText->text(), "Press ENTER to continue.");
    // The ratios come from the counters, 5 / 2 = 2.5 printed as 3 and 2 / 1 as 2. The mean comes
    // from the record with its miss left out of the sum: (10 - 4) / 3 = 2.
    EXPECT_EQ(results->settingsText->text(),
              "SF: 10 | Ratio (SA/GA): 3:1 2:1 | Mean: 2ms | Played on Tutorial NORMAL");
    EXPECT_EQ(results->graph->history.size(), 3u);
    ASSERT_TRUE(results->music);
    // The music starts silent and fades in, which is why the volume is read once now and once
    // after a second.
    EXPECT_LT(results->music->volume, 0.001);
    game->stepFor(1);
    EXPECT_GT(results->music->volume, 0);
    // A second is enough for the opening movement to end, with the text at its resting place and
    // the graph fully opaque.
    EXPECT_EQ(results->comboText->y, 145);
    EXPECT_DOUBLE_EQ(results->graphSprite->alpha, 1);
}

// The statistics line ends before the continue prompt: full size when it fits, smaller for a long song,
// wrapped for one longer still; its text stays as it is.
TEST_F(ResultsOverlay, TheStatisticsLineKeepsClearOfTheContinuePrompt) {
    struct Case {
        std::string song;
        int size; // 0: smaller than the full 16
        bool wrapped;
    } cases[] = {
        {"Tutorial", 16, false},
        {"Winter-Horrorland", 0, false},
        {std::string(90, 'W'), 0, true},
    };
    finishSong(4321, 87.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        // The overlay takes the song's name from SONG when it opens, so the name is changed first.
        PlayState::SONG["song"] = c.song;
        auto results = openResults();
        game->stepFor(1);
        const FlxText& stats = *results->settingsText;
        EXPECT_EQ(stats.text(),
                  "SF: 10 | Ratio (SA/GA): 3:1 2:1 | Mean: 2ms | Played on " + c.song + " NORMAL");
        EXPECT_TRUE(onScreen(stats));
        EXPECT_TRUE(onScreen(*results->contText));
        EXPECT_LE(stats.x + stats.width, results->contText->x)
            << "the prompt starts at " << results->contText->x;
        // A size of 0 in the case asks for anything below 16, so the test does not depend on the
        // exact size the fitting arrives at.
        EXPECT_TRUE(c.size ? stats.size() == c.size : stats.size() < 16) << "size " << stats.size();
        // A field width above 0 makes the text wrap; at 0 the field is as wide as its text.
        EXPECT_EQ(stats.fieldWidth() > 0, c.wrapped);
        // A wrapped line is taller, so its y is not held to the place of a single line.
        if (!c.wrapped) {
            EXPECT_DOUBLE_EQ(stats.y, FlxG::height - 35) << "where the line belongs";
        }
        // The play screen holds one sub-state at a time, so this overlay has to be gone before the
        // next case opens its own.
        play->closeSubState();
        game->step();
    }
}

TEST_F(ResultsOverlay, StoryModeShowsTheWeeksCountsAndAWatchedReplayHidesTheKeyHelp) {
    finishSong(100, 50);
    PlayState::isStoryMode = true;
    // These four differ from the song's 5, 2, 1 and 3, so the text shows which set was used.
    // Combo, score and accuracy still come from the last song.
    PlayState::campaignSicks = 40, PlayState::campaignGoods = 4, PlayState::campaignBads = 2,
    PlayState::campaignMisses = 1;
    PlayState::loadRep = true;
    auto results = openResults();
    EXPECT_EQ(results->text->text(), "Week Cleared!");
    EXPECT_EQ(
        results->comboText->text(),
        "Judgements:\nSicks - 40\nGoods - 4\nBads - 2\n\nCombo Breaks: 1\nHighest Combo: 10\nScore: 100\n"
        "Accuracy: 50%\n\n(SDCB) D\n\n\n        ");
    // The ratios are the last song's.
    EXPECT_EQ(results->settingsText->text().substr(0, 32), "SF: 10 | Ratio (SA/GA): 3:1 2:1 ");
}

TEST_F(ResultsOverlay, EnterSavesTheScoreAndLeaves) {
    finishSong(4321, 87.5);
    openResults();
    // The first step handles the key and stores the score, the second opens the menu, so the score
    // maps are checked between the two.
    game->tap(FlxKey::ENTER);
    game->step();
    // Before the menu (which reads scores of its own) opens.
    EXPECT_EQ(Highscore::songScores, (std::map<std::string, int>{{"Tutorial", 4321}}));
    // The combo rank is stored without its parentheses; the 3 misses make it SDCB.
    EXPECT_EQ(Highscore::songCombos, (std::map<std::string, std::string>{{"Tutorial", "SDCB"}}));
    game->step();
    EXPECT_TRUE(game->stateAs<FreeplayState>());
    // Leaving lets go of the replay and its flag, so the next song does not start as a watched
    // one.
    EXPECT_FALSE(PlayState::rep);
    EXPECT_FALSE(PlayState::loadRep);
}

TEST_F(ResultsOverlay, AWatchedReplayStoresNoScore) {
    finishSong(4321, 87.5);
    // This flag marks the play as a watched replay. Enter takes the same way out to the free play
    // menu, but both score maps stay empty.
    PlayState::loadRep = true;
    openResults();
    game->tap(FlxKey::ENTER);
    game->step();
    EXPECT_TRUE(Highscore::songScores.empty());
    EXPECT_TRUE(Highscore::songCombos.empty());
    game->step();
    EXPECT_TRUE(game->stateAs<FreeplayState>());
}

TEST_F(ResultsOverlay, EnterAndF1InOneFrameOnlyLeave) {
    finishSong(10, 90);
    openResults();
    // Both keys go down before the next step, so the overlay sees them in one frame. Leaving wins,
    // and F1 must not start a replay on the way out.
    game->keyDown(FlxKey::ENTER, game->nowMs());
    game->keyDown(FlxKey::F1, game->nowMs());
    game->step();
    game->step();
    EXPECT_TRUE(game->stateAs<FreeplayState>());
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::rep);
}

TEST_F(ResultsOverlay, LeavingStoryModeGoesToTheMainMenu) {
    finishSong(10, 90);
    PlayState::isStoryMode = true;
    openResults();
    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_TRUE(game->stateAs<MainMenuState>());
    // The song runs at 100, so 102 shows that the tempo was changed on leaving.
    EXPECT_EQ(Conductor::bpm, 102);
}

TEST_F(ResultsOverlay, F1WatchesThePlayJustMade) {
    finishSong(4321, 87.5);
    // Noted before the key press, to show that the replay being watched is the file just written.
    const std::string path = PlayState::rep->path;
    openResults();
    game->tap(FlxKey::F1);
    game->step();
    game->step();
    auto next = game->stateAs<PlayState>();
    ASSERT_TRUE(next);
    // The fixture still owns the old screen, so its address cannot be used again and a different
    // pointer means a newly made one.
    EXPECT_NE(next, play);
    EXPECT_TRUE(PlayState::loadRep);
    ASSERT_TRUE(PlayState::rep);
    EXPECT_EQ(PlayState::rep->path, path);
    EXPECT_EQ(json::get(PlayState::rep->replay, "songJudgements"), json::Value({"sick", "good", "miss"}));
    EXPECT_FALSE(PlayState::isStoryMode);
    // The score of the play just made was kept on the way.
    EXPECT_EQ(Highscore::songScores.at("Tutorial"), 4321);
}

TEST_F(ResultsOverlay, F1AfterAFailedReplayWriteSaysTheReplayIsMissing) {
    // No replays folder can be made where a file stands in its way: the song's end cannot write it.
    fs::create_directories("assets");
    std::ofstream("assets/replays") << "in the way";
    finishSong(10, 90);
    // A failed save leaves "na" as the path. F1 then has no file to load, and an alert takes the
    // place of the state change.
    ASSERT_EQ(PlayState::rep->path, "na");
    auto results = openResults();
    // Alerts raised so far are dropped, so the one counted below comes from the key press.
    game->backend().clearAlerts();
    game->tap(FlxKey::F1);
    game->step();
    game->step();
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].message,
              "This play's replay could not be saved, so there is no replay to watch.");
    EXPECT_EQ(game->alerts()[0].title, "Replays");
    EXPECT_EQ(play->subState, results) << "the screen stays";
    EXPECT_FALSE(PlayState::loadRep);
    fs::remove("assets/replays");
}

TEST_F(ResultsOverlay, RefusedOrMissingChartsAlertAndStay) {
    struct Case {
        const char* key;
        json::Value record;
        std::string message;
        std::string title;
    };
    Replay stepMania("na");
    stepMania.replay["songName"] = "Tutorial";
    stepMania.replay["sm"] = true;
    // Two steps up from assets/sm lead out of assets, and the overlay answers as it does for a
    // file that does not exist.
    stepMania.replay["chartPath"] = "assets/sm/../../etc/converted.json";
    Replay unknown("na");
    unknown.replay["songName"] = "No Such Song";
    for (const Case& c :
         {Case{"F1", stepMania.replay, "The SM file in this replay does not exist!", "SM Replays"},
          Case{"F1", unknown.replay, "Failed to load the song! Does the JSON exist?", "No Such Song Chart"},
          Case{"F2", nullptr, "Failed to load the song! Does the JSON exist?", "No Such Song Chart"}}) {
        finishSong(10, 90);
        // An object replaces the file finishSong has just written, so F1 loads the altered record.
        // Null stands for the F2 case, which replays the song named in PlayState::SONG and needs
        // no record.
        if (c.record.is_object()) {
            fs::create_directories("assets/replays");
            std::ofstream("assets/replays/" + PlayState::rep->path) << json::write(c.record);
        } else {
            PlayState::SONG["song"] = "No Such Song";
        }
        auto results = openResults();
        game->backend().clearAlerts();
        game->tap(std::string(c.key) == "F1" ? FlxKey::F1 : FlxKey::F2);
        // The first step handles the key; the alert is read after the second, when a change of
        // state would also have taken place.
        game->step();
        game->step();
        ASSERT_EQ(game->alerts().size(), 1u) << c.key << " " << c.title;
        EXPECT_EQ(game->alerts()[0].message, c.message);
        EXPECT_EQ(game->alerts()[0].title, c.title);
        EXPECT_EQ(game->state(), play) << "the screen stays";
        EXPECT_EQ(play->subState, results);
        EXPECT_FALSE(PlayState::loadRep) << "no replay stays loaded";
        play->closeSubState();
        game->step();
        // The name is put back because the next finishSong and overlay read it again.
        PlayState::SONG["song"] = "Tutorial";
    }
}

} // namespace
