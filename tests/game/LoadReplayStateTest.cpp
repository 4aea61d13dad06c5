#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Alphabet.h"
#include "BrylEngineData.h"
#include "LoadReplayState.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Replay.h"
#include "audio/SoundCache.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/text/FlxText.h"
#include "support/TestGame.h"
#include "ConductorScope.h"
#include "engine/TempFolder.h"
#include "openfl/utils/Assets.h"
#include "support/HeadlessScope.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayList, NewestFirstByTheExactTimeAndStable) {
    std::vector<std::string> names{
        "replay-A-time1630857600123.brylReplay", "replay-B-time1630857600999.brylReplay",
        "replay-Overtime-time1630857700000.brylReplay", // "time" in the song name: no time to read
        "replay-C-time1630857600123.brylReplay",        // same ms as A: stays after it
        "notes.txt",
        "replay-D-time1630857500000.brylReplay",
        "replay-E-time1630857600500.brylReplay",
    };
    LoadReplayState::sortNewestFirst(names);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "replay-B-time1630857600999.brylReplay", "replay-E-time1630857600500.brylReplay",
                         "replay-A-time1630857600123.brylReplay", "replay-C-time1630857600123.brylReplay",
                         "replay-D-time1630857500000.brylReplay", "replay-Overtime-time1630857700000.brylReplay",
                         "notes.txt"}));
    EXPECT_EQ(LoadReplayState::timeOf("replay-A-time1630857600123.brylReplay"), 1630857600.123);
    EXPECT_EQ(LoadReplayState::sortByDate("replay-A-time1000.brylReplay", "replay-B-time1999.brylReplay"), 1);
    EXPECT_EQ(LoadReplayState::sortByDate("replay-B-time1999.brylReplay", "replay-A-time1000.brylReplay"), -1);
    EXPECT_EQ(LoadReplayState::sortByDate("replay-A-time1000.brylReplay", "replay-C-time1000.brylReplay"), 0);
}

TEST(ReplayList, LabelsAndDetails) {
    Replay rep("na");
    rep.replay["songDiff"] = 2;
    EXPECT_EQ(LoadReplayState::labelFor("replay-Bopeebo-time1630857600123.brylReplay", rep.replay),
              "replay-Bopeebo- HARD");
    rep.replay["songDiff"] = 1;
    EXPECT_EQ(LoadReplayState::labelFor("replay-Overtime-time1.brylReplay", rep.replay), "replay-Over NORMAL");
    rep.replay["songDiff"] = 9;
    EXPECT_EQ(LoadReplayState::labelFor("replay-X-time1.brylReplay", rep.replay), "replay-X- ");

    rep.replay["timestamp"] = "2021-09-05 17:04:11";
    EXPECT_EQ(LoadReplayState::detailsText(rep.replay),
              "Replay Details - \nDate Created: 2021-09-05 17:04:11\nSong: No Song Found\nReplay Version: 1.2 "
              "(Latest)\n");
    rep.replay["replayGameVer"] = "1.1";
    EXPECT_EQ(LoadReplayState::detailsText(rep.replay),
              "Replay Details - \nDate Created: 2021-09-05 17:04:11\nSong: No Song Found\nReplay Version: 1.1 "
              "(OUTDATED not useable!)\n");
    rep.replay.erase("replayGameVer");
    EXPECT_NE(LoadReplayState::detailsText(rep.replay).find("(OUTDATED not useable!)"), std::string::npos);
}

TEST(ReplayChecks, OnlyAConvertedChartUnderTheStepManiaFolder) {
    struct Case {
        const char* chartPath;
        bool accepted;
    };
    for (const Case& c : {Case{"assets/sm/Song/converted.json", true}, Case{"assets/sm/Song//converted.json", true},
                          Case{"assets/sm/./Song/converted.json", true}, Case{"assets/sm/Song/../Song/converted.json", true},
                          Case{"assets/sm/converted.json", false}, Case{"assets/sm/A/B/converted.json", false},
                          Case{"assets/sm/../data/converted.json", false}, Case{"assets/sm/Song/other.json", false},
                          Case{"/etc/assets/sm/Song/converted.json", false}, Case{"/assets/sm/Song/converted.json", false},
                          Case{"../assets/sm/Song/converted.json", false}, Case{"assets/sm/a:b/converted.json", false},
                          Case{"assets/sm/..\\..\\x/converted.json", false}, Case{"", false}})
        EXPECT_EQ(LoadReplayState::chartPathAccepted(c.chartPath), c.accepted) << c.chartPath;

    struct Name {
        const char* song;
        bool accepted;
    };
    for (const Name& n : {Name{"Bopeebo", true}, Name{"Dad Battle", true}, Name{"Mr. Song", true}, Name{"", false},
                          Name{".", false}, Name{"..", false}, Name{"../Bopeebo", false}, Name{"a/b", false},
                          Name{"a\\b", false}, Name{"line\nbreak", false}})
        EXPECT_EQ(LoadReplayState::songNameAccepted(n.song), n.accepted) << n.song;
}

// A working directory holding a chart, a StepMania song and a StepMania folder without its .sm file.
class ReplayChart : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(MIREFANG_SOURCE_DIR) / "tests/fixtures/replay/tree", tree.path(), fs::copy_options::recursive);
        previousCwd = fs::current_path();
        fs::current_path(tree.path());
        openfl::Assets::setRoot("");
    }
    void TearDown() override { fs::current_path(previousCwd); }

    static json::Value record(const std::string& song, int diff, bool sm = false, const std::string& chartPath = "") {
        Replay rep("na");
        rep.replay["songName"] = song;
        rep.replay["songDiff"] = diff;
        rep.replay["sm"] = sm;
        rep.replay["chartPath"] = chartPath;
        return rep.replay;
    }
    static LoadReplayState::Refusal refusalOf(const json::Value& record) {
        const auto result = LoadReplayState::loadChartOf(record, "Replays");
        EXPECT_TRUE(std::holds_alternative<LoadReplayState::Refusal>(result));
        return std::holds_alternative<LoadReplayState::Refusal>(result) ? std::get<LoadReplayState::Refusal>(result)
                                                                         : LoadReplayState::Refusal{};
    }

    ConductorScope clock;
    HeadlessScope headless;
    TempFolder tree;
    fs::path previousCwd;
};

TEST_F(ReplayChart, AChartLoadsByTheRecordsSongAndDifficulty) {
    const auto result = LoadReplayState::loadChartOf(record("Bopeebo", 2), "Replays");
    ASSERT_TRUE(std::holds_alternative<LoadReplayState::ReplayChart>(result));
    const auto& chart = std::get<LoadReplayState::ReplayChart>(result);
    EXPECT_EQ(json::getString(chart.song, "song"), "Bopeebo");
    EXPECT_FALSE(chart.isSM);
}

TEST_F(ReplayChart, AMissingChartOrAnUnfitNameIsAnAlertNotACrash) {
    for (const json::Value& r : {record("Bopeebo", 0), record("No Such Song", 1), record("../bopeebo", 2),
                                 record("No Song Found", 1)}) {
        const auto refusal = refusalOf(r);
        EXPECT_EQ(refusal.message, "Failed to load the song! Does the JSON exist?");
        EXPECT_EQ(refusal.title, "Replays");
    }
}

TEST_F(ReplayChart, AStepManiaReplayLoadsItsConvertedChartAndFile) {
    const auto result =
        LoadReplayState::loadChartOf(record("Step Song", 1, true, "assets/sm/Step Song//converted.json"), "Replays");
    ASSERT_TRUE(std::holds_alternative<LoadReplayState::ReplayChart>(result));
    const auto& chart = std::get<LoadReplayState::ReplayChart>(result);
    EXPECT_TRUE(chart.isSM);
    EXPECT_EQ(chart.pathToSm, "assets/sm/Step Song//");
    EXPECT_EQ(json::getString(chart.song, "song"), "Step Song");
    ASSERT_TRUE(chart.sm);
    EXPECT_TRUE(chart.sm->isValid);
}

TEST_F(ReplayChart, StepManiaRefusals) {
    struct Case {
        json::Value record;
        std::string message;
    };
    const std::string missing = "The SM file in this replay does not exist!";
    for (const Case& c : {
             Case{record("Step Song", 1, true, "assets/sm/Gone/converted.json"), missing},
             Case{record("Step Song", 1, true, "assets/sm/../data/bopeebo/converted.json"), missing},
             Case{record("Step Song", 1, true, "/tmp/converted.json"), missing},
             Case{record("No Sm File", 1, true, "assets/sm/No Sm File/converted.json"),
                  "Make sure that the SM file is called assets/sm/No Sm File//No_Sm_File.sm!\nAs I couldn't read it."},
             Case{record("../Step Song", 1, true, "assets/sm/Step Song/converted.json"),
                  "Make sure that the SM file is called assets/sm/Step Song//../Step_Song.sm!\nAs I couldn't read "
                  "it."},
         }) {
        const auto refusal = refusalOf(c.record);
        EXPECT_EQ(refusal.message, c.message);
        EXPECT_EQ(refusal.title, "SM Replays");
    }
}

} // namespace

namespace {

// The browser screen in a scratch working directory (its replays folder) over the game's own assets.
class ReplayBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        previousCwd = fs::current_path();
        fs::current_path(cwd.path());
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        saveDir.emplace("MIREFANG_SAVE_DIR", cwd.str());
        ASSERT_TRUE(FlxG::save.bind("grooba", "wrenfield88"));
        PlayerSettings::init();
        BrylEngineData::initSave();
        PlayState::rep = nullptr;
        PlayState::loadRep = false;
    }
    void TearDown() override {
        game.reset();
        FlxG::sound.shutdown();
        audio::SoundCache::instance().clear();
        PlayState::rep = nullptr;
        PlayState::loadRep = false;
        PlayState::SONG = nullptr;
        PlayState::storyWeek = 0;
        FlxG::save.erase();
        saveDir.reset();
        openfl::Assets::setRoot("");
        fs::current_path(previousCwd);
    }

    void writeReplay(const std::string& name, const std::string& song, int diff, const std::string& version = "1.2") {
        Replay rep("na");
        rep.replay["songName"] = song;
        rep.replay["songDiff"] = diff;
        rep.replay["replayGameVer"] = version;
        rep.replay["timestamp"] = "2021-09-05 17:04:11";
        fs::create_directories("assets/replays");
        std::ofstream("assets/replays/" + name) << json::write(rep.replay, json::Indent::text(""));
    }

    std::shared_ptr<LoadReplayState> start() {
        game = TestGame::start<LoadReplayState>();
        game->step();
        return game->stateAs<LoadReplayState>();
    }
    std::vector<std::string> labels(const LoadReplayState& browser) {
        std::vector<std::string> out;
        for (const auto& t : browser.grpControls->members)
            out.push_back(t->text);
        return out;
    }

    TempFolder cwd;
    fs::path previousCwd;
    std::optional<ScopedEnv> saveDir;
    std::unique_ptr<TestGame> game;
};

TEST_F(ReplayBrowser, WithoutAReplaysFolderItListsNoReplaysAndAcceptDoesNothing) {
    auto browser = start();
    ASSERT_TRUE(browser);
    EXPECT_EQ(labels(*browser), (std::vector<std::string>{"No Replays..."}));
    EXPECT_TRUE(browser->actualNames.empty());
    EXPECT_NE(browser->poggerDetails->text().find("Song: No Song Found"), std::string::npos);
    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_EQ(game->state(), browser);
    EXPECT_FALSE(PlayState::loadRep);
}

TEST_F(ReplayBrowser, ListsNewestFirstWrapsAndRefusesAnOutdatedReplay) {
    writeReplay("replay-Tutorial-time1630857600123.brylReplay", "Tutorial", 2);
    writeReplay("replay-Tutorial-time1630857700000.brylReplay", "Tutorial", 0, "1.1");
    writeReplay("replay-Bopeebo-time1630857650000.brylReplay", "Bopeebo", 1);
    auto browser = start();
    ASSERT_TRUE(browser);
    EXPECT_EQ(labels(*browser),
              (std::vector<std::string>{"replay-Tutorial- EASY", "replay-Bopeebo- NORMAL", "replay-Tutorial- HARD"}));
    EXPECT_EQ(browser->curSelected, 0);
    EXPECT_NE(browser->poggerDetails->text().find("Replay Version: 1.1 (OUTDATED not useable!)"), std::string::npos);

    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_EQ(game->state(), browser);
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::rep);
    EXPECT_TRUE(game->alerts().empty());

    game->tap(FlxKey::UP);
    game->step();
    EXPECT_EQ(browser->curSelected, 2);
    game->tap(FlxKey::DOWN);
    game->step();
    EXPECT_EQ(browser->curSelected, 0);
}

TEST_F(ReplayBrowser, AcceptingAReplayPlaysItBackInItsWeek) {
    writeReplay("replay-Tutorial-time1630857600123.brylReplay", "Tutorial", 2);
    auto browser = start();
    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_TRUE(game->stateAs<PlayState>());
    EXPECT_TRUE(PlayState::loadRep);
    ASSERT_TRUE(PlayState::rep);
    EXPECT_EQ(PlayState::rep->path, "replay-Tutorial-time1630857600123.brylReplay");
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 0); // not a song of the week table
    EXPECT_FALSE(PlayState::isStoryMode);
}

TEST_F(ReplayBrowser, AReplayWhoseChartIsMissingAlertsAndLoadsNothing) {
    writeReplay("replay-Bopeebo-time1630857650000.brylReplay", "Bopeebo", 1);
    auto browser = start();
    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_EQ(game->state(), browser);
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].message, "Failed to load the song! Does the JSON exist?");
    EXPECT_EQ(game->alerts()[0].title, "Replays");
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::rep);
    EXPECT_EQ(browser->getWeekNumbFromSong("Dadbattle"), 1);
    EXPECT_EQ(browser->getWeekNumbFromSong("Thorns"), 6);
    EXPECT_EQ(browser->getWeekNumbFromSong("thorns"), 0);
}

} // namespace
