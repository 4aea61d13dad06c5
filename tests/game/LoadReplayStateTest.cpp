/*
 * Tests the replay browser from the inside out: first the static helpers that sort, label and
 * check names, then the loading of a chart for a record, and last the whole screen with replay
 * files on disk. A file's name supplies its time and the start of its label, and its record
 * supplies difficulty, song and version. Accepting an entry turns the record into either a chart,
 * which PlayState receives through its static members, or a refusal shown as an alert. Paths are
 * relative, so both fixtures move the process into a scratch working directory and back again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Alphabet.h"
#include "BrylEngineData.h"
#include "ConductorScope.h"
#include "LoadReplayState.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Replay.h"
#include "audio/SoundCache.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/text/FlxText.h"
#include "openfl/utils/Assets.h"
#include "support/HeadlessScope.h"
#include "support/OnScreen.h"
#include "support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// A, B, C and E share the second 1630857600, so only the milliseconds order them: 999, 500, then
// 123 twice. The Overtime file would be the newest if its time were read; without one it sorts
// below D, and ahead of notes.txt because it came first in the input.
TEST(ReplayList, NewestFirstByTheExactTimeAndStable) {
    std::vector<std::string> names{
        "replay-A-time1630857600123.brylReplay",
        "replay-B-time1630857600999.brylReplay",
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
                         "replay-D-time1630857500000.brylReplay",
                         "replay-Overtime-time1630857700000.brylReplay", "notes.txt"}));
    // The name holds milliseconds and the result is in seconds, with the last three digits kept as
    // the fraction.
    EXPECT_EQ(LoadReplayState::timeOf("replay-A-time1630857600123.brylReplay"), 1630857600.123);
    // A positive result puts the first name after the second, so the older file moves down. 1000
    // and 1999 lie in the same whole second and would compare equal if the fraction were dropped.
    EXPECT_EQ(LoadReplayState::sortByDate("replay-A-time1000.brylReplay", "replay-B-time1999.brylReplay"), 1);
    EXPECT_EQ(LoadReplayState::sortByDate("replay-B-time1999.brylReplay", "replay-A-time1000.brylReplay"),
              -1);
    EXPECT_EQ(LoadReplayState::sortByDate("replay-A-time1000.brylReplay", "replay-C-time1000.brylReplay"), 0);
}

TEST(ReplayList, LabelsAndDetails) {
    // A Replay made in memory already carries a full default record: below, the song reads "No
    // Song Found" and the version 1.2 although neither is set here.
    Replay rep("na");
    rep.replay["songDiff"] = 2;
    // The label is the file name up to the first "time", a space and the difficulty, so the dash
    // before the time stays in it.
    EXPECT_EQ(LoadReplayState::labelFor("replay-Bopeebo-time1630857600123.brylReplay", rep.replay),
              "replay-Bopeebo- HARD");
    rep.replay["songDiff"] = 1;
    // The first "time" is the one inside Overtime, so the label is cut there, to "replay-Over".
    EXPECT_EQ(LoadReplayState::labelFor("replay-Overtime-time1.brylReplay", rep.replay),
              "replay-Over NORMAL");
    // An unknown difficulty gives an empty name instead of an error; the separating space remains.
    rep.replay["songDiff"] = 9;
    EXPECT_EQ(LoadReplayState::labelFor("replay-X-time1.brylReplay", rep.replay), "replay-X- ");

    rep.replay["timestamp"] = "2021-09-05 17:04:11";
    EXPECT_EQ(
        LoadReplayState::detailsText(rep.replay),
        "Replay Details - \nDate Created: 2021-09-05 17:04:11\nSong: No Song Found\nReplay Version: 1.2 "
        "(Latest)\n");
    rep.replay["replayGameVer"] = "1.1";
    EXPECT_EQ(
        LoadReplayState::detailsText(rep.replay),
        "Replay Details - \nDate Created: 2021-09-05 17:04:11\nSong: No Song Found\nReplay Version: 1.1 "
        "(OUTDATED not useable!)\n");
    // A record without a version counts as outdated, not as current.
    rep.replay.erase("replayGameVer");
    EXPECT_NE(LoadReplayState::detailsText(rep.replay).find("(OUTDATED not useable!)"), std::string::npos);
}

TEST(ReplayChecks, OnlyAConvertedChartUnderTheStepManiaFolder) {
    struct Case {
        const char* chartPath;
        bool accepted;
    };
    // The path is judged after its dots and doubled slashes are resolved, and must then name
    // converted.json exactly one folder below assets/sm. That is why Song/../Song passes, while a
    // file directly in assets/sm or two folders down does not. Absolute paths, colons and
    // backslashes are refused.
    for (const Case& c :
         {Case{"assets/sm/Song/converted.json", true}, Case{"assets/sm/Song//converted.json", true},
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
    // A song name has to be a single path component: no slash or backslash, no line break, and not
    // "." or "..". Spaces and a dot inside the name are fine.
    for (const Name& n : {Name{"Bopeebo", true}, Name{"Dad Battle", true}, Name{"Mr. Song", true},
                          Name{"", false}, Name{".", false}, Name{"..", false}, Name{"../Bopeebo", false},
                          Name{"a/b", false}, Name{"a\\b", false}, Name{"line\nbreak", false}})
        EXPECT_EQ(LoadReplayState::songNameAccepted(n.song), n.accepted) << n.song;
}

// A working directory holding a chart, a StepMania song and a StepMania folder without its .sm file.
class ReplayChart : public ::testing::Test {
protected:
    void SetUp() override {
        // Works on a copy of the fixture tree, because a test below adds folders and links to it.
        fs::copy(fs::path(MIREFANG_SOURCE_DIR) / "tests/fixtures/replay/tree", tree.path(),
                 fs::copy_options::recursive);
        previousCwd = fs::current_path();
        fs::current_path(tree.path());
        // With an empty root the asset paths follow the working directory, so the charts come from
        // the copied tree.
        openfl::Assets::setRoot("");
    }
    // Runs before the members are destroyed, so the process has left the folder by the time tree
    // goes away.
    void TearDown() override { fs::current_path(previousCwd); }

    // Starts from the default record and sets only the four members that decide which chart is
    // loaded.
    static json::Value record(const std::string& song, int diff, bool sm = false,
                              const std::string& chartPath = "") {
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
        // ASSERT cannot be used in a function that returns a value, so an unexpected chart is
        // reported by the EXPECT above and an empty Refusal is returned, instead of std::get
        // throwing.
        return std::holds_alternative<LoadReplayState::Refusal>(result)
                   ? std::get<LoadReplayState::Refusal>(result)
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
    // Four ways to end without a chart: a difficulty the song has no file for, an unknown song, a
    // name that contains a path, and the default text of a record that never got a song. All give
    // the same alert, under the title passed in by the caller.
    for (const json::Value& r : {record("Bopeebo", 0), record("No Such Song", 1), record("../bopeebo", 2),
                                 record("No Song Found", 1)}) {
        const auto refusal = refusalOf(r);
        EXPECT_EQ(refusal.message, "Failed to load the song! Does the JSON exist?");
        EXPECT_EQ(refusal.title, "Replays");
    }
}

TEST_F(ReplayChart, AStepManiaReplayLoadsItsConvertedChartAndFile) {
    const auto result = LoadReplayState::loadChartOf(
        record("Step Song", 1, true, "assets/sm/Step Song//converted.json"), "Replays");
    ASSERT_TRUE(std::holds_alternative<LoadReplayState::ReplayChart>(result));
    const auto& chart = std::get<LoadReplayState::ReplayChart>(result);
    EXPECT_TRUE(chart.isSM);
    // Only the file name is cut from the chart path, so the doubled slash of the record is still
    // there.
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
    // A folder that does not exist and a path that is not accepted give the same message.
    const std::string missing = "The SM file in this replay does not exist!";
    // In the last two cases the chart path passes and the .sm file fails. Its name is built from
    // the chart's folder, another slash and the song name with spaces turned into underscores, so
    // "No Sm File" leads to No_Sm_File.sm. The song name "../Step Song" would point out of the
    // chart's folder.
    for (const Case& c : {
             Case{record("Step Song", 1, true, "assets/sm/Gone/converted.json"), missing},
             Case{record("Step Song", 1, true, "assets/sm/../data/bopeebo/converted.json"), missing},
             Case{record("Step Song", 1, true, "/tmp/converted.json"), missing},
             Case{record("No Sm File", 1, true, "assets/sm/No Sm File/converted.json"),
                  "Make sure that the SM file is called assets/sm/No Sm File//No_Sm_File.sm!\nAs I couldn't "
                  "read it."},
             Case{record("../Step Song", 1, true, "assets/sm/Step Song/converted.json"),
                  "Make sure that the SM file is called assets/sm/Step Song//../Step_Song.sm!\nAs I couldn't "
                  "read "
                  "it."},
         }) {
        const auto refusal = refusalOf(c.record);
        EXPECT_EQ(refusal.message, c.message);
        // refusalOf() passes "Replays" as the title, but StepMania refusals carry a title of their
        // own.
        EXPECT_EQ(refusal.title, "SM Replays");
    }
}

TEST_F(ReplayChart, AStepManiaSongThatLinksOutOfTheFolderIsRefused) {
    // A song copied outside assets/, reached through links placed under assets/sm.
    TempFolder outside;
    fs::copy(fs::path("assets/sm/Step Song"), outside / "Step Song", fs::copy_options::recursive);
    // The whole song folder is a link here. Its path has the accepted form, so only resolving the
    // link shows that it leads outside.
    fs::create_directory_symlink(outside / "Step Song", "assets/sm/Linked");
    fs::create_directories("assets/sm/Converted Link");
    // Here the folder is real and only the chart is a link. The .sm file beside it is a plain
    // copy, so the chart alone can cause the refusal.
    fs::create_symlink(outside / "Step Song/converted.json", "assets/sm/Converted Link/converted.json");
    fs::copy_file("assets/sm/Step Song/Step_Song.sm", "assets/sm/Converted Link/Step_Song.sm");
    fs::create_directories("assets/sm/Sm Link");
    fs::copy_file("assets/sm/Step Song/converted.json", "assets/sm/Sm Link/converted.json");
    // The opposite case: the chart is a real file and the .sm file is the link.
    fs::create_symlink(outside / "Step Song/Step_Song.sm", "assets/sm/Sm Link/Step_Song.sm");
    // A link that stays inside the folder is fine.
    fs::create_directory_symlink(fs::absolute("assets/sm/Step Song"), "assets/sm/Inner Link");

    EXPECT_FALSE(LoadReplayState::chartPathAccepted("assets/sm/Linked/converted.json"));
    EXPECT_FALSE(LoadReplayState::chartPathAccepted("assets/sm/Converted Link/converted.json"));
    EXPECT_TRUE(LoadReplayState::chartPathAccepted("assets/sm/Inner Link/converted.json"));
    const std::string missing = "The SM file in this replay does not exist!";
    EXPECT_EQ(refusalOf(record("Step Song", 1, true, "assets/sm/Linked/converted.json")).message, missing);
    EXPECT_EQ(refusalOf(record("Step Song", 1, true, "assets/sm/Converted Link/converted.json")).message,
              missing);
    // The chart passes the path check here, so the refusal comes from the later step that reads
    // the .sm file, and with that step's message.
    EXPECT_EQ(
        refusalOf(record("Step Song", 1, true, "assets/sm/Sm Link/converted.json")).message,
        "Make sure that the SM file is called assets/sm/Sm Link//Step_Song.sm!\nAs I couldn't read it.");
    const auto inner = LoadReplayState::loadChartOf(
        record("Step Song", 1, true, "assets/sm/Inner Link/converted.json"), "Replays");
    EXPECT_TRUE(std::holds_alternative<LoadReplayState::ReplayChart>(inner));
}

} // namespace

namespace {

// The browser screen in a scratch working directory (its replays folder) over the game's own assets.
class ReplayBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembered before the directory changes, so that TearDown() can go back to it.
        previousCwd = fs::current_path();
        fs::current_path(cwd.path());
        // Assets come from the project's own folder, while assets/replays is looked up in the
        // scratch directory.
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        // Has to be set before the bind below, so that the save slot is created in the scratch
        // folder.
        saveDir.emplace("MIREFANG_SAVE_DIR", cwd.str());
        ASSERT_TRUE(FlxG::save.bind("grooba", "wrenfield88"));
        PlayerSettings::init();
        BrylEngineData::initSave();
        // PlayState keeps these in static members that outlive a game, so a replay accepted in one
        // test would still be set in the next.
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
        // Erased while the environment variable still points to the scratch folder; the variable
        // gets its old value back only after that.
        FlxG::save.erase();
        saveDir.reset();
        openfl::Assets::setRoot("");
        fs::current_path(previousCwd);
    }

    // The file name and the record are independent: the time and the song in the label come from
    // name, while the details show song and the difficulty comes from diff.
    void writeReplay(const std::string& name, const std::string& song, int diff,
                     const std::string& version = "1.2") {
        Replay rep("na");
        rep.replay["songName"] = song;
        rep.replay["songDiff"] = diff;
        rep.replay["replayGameVer"] = version;
        rep.replay["timestamp"] = "2021-09-05 17:04:11";
        // The folder is created only when a replay is written, which lets the first test below run
        // without one.
        fs::create_directories("assets/replays");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the browser opens.
        std::ofstream("assets/replays/" + name) << json::write(rep.replay, json::Indent::text(""));
    }

    // The replays have to be written before this call, because the screen reads the folder when it
    // opens. The result is null if another state is running, hence the ASSERT_TRUE after most
    // calls.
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
    // The "No Replays..." row has no file name behind it, so accepting it must not use the
    // selected index on this empty list.
    EXPECT_TRUE(browser->actualNames.empty());
    EXPECT_NE(browser->poggerDetails->text().find("Song: No Song Found"), std::string::npos);
    game->tap(FlxKey::ENTER);
    // One frame handles the key and the next would carry out a change of state, so both have to
    // pass before the state is compared.
    game->step();
    game->step();
    EXPECT_EQ(game->state(), browser);
    EXPECT_FALSE(PlayState::loadRep);
}

TEST_F(ReplayBrowser, ListsNewestFirstWrapsAndRefusesAnOutdatedReplay) {
    writeReplay("replay-Tutorial-time1630857600123.brylReplay", "Tutorial", 2);
    // The newest of the three is the outdated one, so it heads the list and the first ENTER meets
    // it without moving.
    writeReplay("replay-Tutorial-time1630857700000.brylReplay", "Tutorial", 0, "1.1");
    writeReplay("replay-Bopeebo-time1630857650000.brylReplay", "Bopeebo", 1);
    auto browser = start();
    ASSERT_TRUE(browser);
    EXPECT_EQ(labels(*browser), (std::vector<std::string>{"replay-Tutorial- EASY", "replay-Bopeebo- NORMAL",
                                                          "replay-Tutorial- HARD"}));
    EXPECT_EQ(browser->curSelected, 0);
    EXPECT_NE(browser->poggerDetails->text().find("Replay Version: 1.1 (OUTDATED not useable!)"),
              std::string::npos);

    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_EQ(game->state(), browser);
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::rep);
    // An outdated replay is turned down silently: the details text already names the reason, and
    // no alert is raised.
    EXPECT_TRUE(game->alerts().empty());

    // With three entries, UP from 0 wraps to 2, and DOWN from there wraps back to 0.
    game->tap(FlxKey::UP);
    game->step();
    EXPECT_EQ(browser->curSelected, 2);
    game->tap(FlxKey::DOWN);
    game->step();
    EXPECT_EQ(browser->curSelected, 0);
}

// A long song name's entry is made smaller and the help wraps and rises; the texts stay as they are.
TEST_F(ReplayBrowser, TheEntriesAndTheHelpStayOnTheScreen) {
    writeReplay("replay-Winter-Horrorland-time1630857600123.brylReplay", "Winter-Horrorland", 1);
    writeReplay("replay-Bopeebo-time1630857650000.brylReplay", "Bopeebo", 1);
    auto browser = start();
    ASSERT_TRUE(browser);
    EXPECT_EQ(labels(*browser),
              (std::vector<std::string>{"replay-Bopeebo- NORMAL", "replay-Winter-Horrorland- NORMAL"}));
    const auto& rows = browser->grpControls->members;
    for (const auto& row : rows)
        EXPECT_TRUE(fitsItsSlots(*row));
    EXPECT_EQ(rows[0]->xScale, 1) << "an entry that fits keeps its size";
    EXPECT_LT(rows[1]->xScale, 1);
    // Both axes shrink by the same factor, so the letters keep their proportions.
    EXPECT_EQ(rows[1]->xScale, rows[1]->yScale);

    const FlxText& help = *browser->versionShit;
    EXPECT_EQ(help.text(),
              "Replay Loader (ESCAPE TO GO BACK)\nNOTICE!!!! Replays are in a beta stage, and they "
              "are probably not 100% correct. expect misses and other stuff that isn't there!\n");
    EXPECT_EQ(help.size(), 16);
    const FlxText& details = *browser->poggerDetails;
    // The help's image ends in the empty line after its trailing line break; only that may hang below.
    FlxObject shown(help.x, help.y, help.width,
                    help.height - render::lineHeight({.font = help.font(), .size = 16}));
    EXPECT_TRUE(onScreen(shown));
    EXPECT_TRUE(onScreen(details));
}

TEST_F(ReplayBrowser, EachFileIsReadOnceWhenTheScreenOpens) {
    // The names get times one second apart, from 1630857600000 to 1630857604000, and the
    // difficulties 0, 1, 2, 0, 1.
    for (int i = 0; i < 5; ++i)
        writeReplay("replay-Tutorial-time163085760" + std::to_string(i) + "000.brylReplay", "Tutorial",
                    i % 3);
    auto browser = start();
    ASSERT_TRUE(browser);
    // Counts over the whole log since the start, so the second call gives 5 again only if nothing
    // was read in between.
    auto reads = [&] {
        int n = 0;
        // Adds 1 for a line that begins with "loading " and also contains " replay...": && binds
        // tighter than +=.
        for (const auto& l : game->logLines())
            n += l.text.rfind("loading ", 0) == 0 && l.text.find(" replay...") != std::string::npos;
        return n;
    };
    EXPECT_EQ(reads(), 5);
    // Seven moves, DOWN on even i and UP on odd: four down and three up leave the selection at 1.
    for (int i = 0; i < 7; ++i) {
        game->tap(i % 2 ? FlxKey::UP : FlxKey::DOWN);
        game->step();
    }
    EXPECT_EQ(reads(), 5) << "moving through the list reads no file";
    EXPECT_EQ(browser->curSelected, 1);
    EXPECT_NE(browser->poggerDetails->text().find("Song: Tutorial"), std::string::npos);
}

TEST_F(ReplayBrowser, TheListsSummaryOfAFileIsWhatAFullReadGives) {
    fs::create_directories("assets/replays");
    // The bulky part of a record, placed before or after the short members, so the summary has to
    // skip arrays, objects, null, negative numbers and exponents correctly to find them.
    const std::string tail =
        "\"songNotes\": [[1, 0, 2, -3.5], [2e3, -1, 0, 1]], \"ana\": {\"anaArray\": [{\"hitTime\": 1, "
        "\"nearestNote\": null, \"hit\": false, \"hitJudge\": \"miss\", \"key\": 0}]}";
    // Damaged files matter as much as whole ones, since both readers have to agree on what is
    // missing. In the nested case only the outer songDiff, 1, counts, not the 2 inside "ana". The
    // NUL case states its length because a plain literal would end at the first NUL: 17 characters
    // of record, 2 NULs and 5 of leftover text make 24.
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"in the written order",
         "{\"timestamp\": \"2021-09-05 17:04:11\", " + tail +
             ", \"songDiff\": 2, \"songName\": \"Bopeebo\", \"replayGameVer\": \"1.2\"}"},
        {"brackets and quotes inside texts",
         "{\"songName\": \"a [{\\\"}] b\", \"x\": \"]}\", \"songDiff\": 0, " + tail + "}"},
        {"members missing", "{" + tail + "}"},
        {"nested members of the same names",
         "{\"ana\": {\"songName\": \"inner\", \"songDiff\": 2}, \"songDiff\": 1}"},
        {"an empty object", "{}"},
        {"cut short", "{\"songName\": \"Cut\", \"songNotes\": [[1, 0, 2"},
        {"not an object", "[1, 2, 3]"},
        {"text after the object", "{\"songName\": \"A\"} {\"songName\": \"B\"}"},
        {"unbalanced brackets", "{\"songName\": \"A\", \"songNotes\": [[1, 2}, \"songDiff\": 2}"},
        {"a broken member", "{\"songName\": \"A\", \"songDiff\": 2x}"},
        {"an empty file", ""},
        {"a NUL after the record", std::string("{\"songName\": \"A\"}\0\0ss\"]}", 24)},
        {"a byte-order mark", "\xEF\xBB\xBF{\"songName\": \"A\", \"songDiff\": 2}"},
        {"a number of four million digits",
         "{\"songName\": \"A\", \"pad\": 0." + std::string(4 << 20, '0') + "1}"},
    };
    int n = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        const std::string name = "replay-Case-time" + std::to_string(++n) + ".brylReplay";
        std::ofstream("assets/replays/" + name) << f.text;
        const Replay full = Replay::LoadReplay(name), summary = Replay::LoadSummary(name);
        for (const char* member : {"songName", "songDiff", "timestamp", "replayGameVer"}) {
            SCOPED_TRACE(member);
            EXPECT_EQ(full.replay.contains(member), summary.replay.contains(member));
            // For the timestamp only its presence is compared, not its value.
            if (full.replay.contains(member) && std::string(member) != "timestamp") {
                // Comparing the written JSON also catches a difference in kind, such as a number
                // against a text.
                EXPECT_EQ(json::write(full.replay[member]), json::write(summary.replay[member]));
            }
        }
        EXPECT_EQ(LoadReplayState::labelFor(name, full.replay),
                  LoadReplayState::labelFor(name, summary.replay));
    }
}

TEST_F(ReplayBrowser, AReplayFileLargerThanAnyPlayIsRefusedUnread) {
    writeReplay("replay-Tutorial-time1630857600123.brylReplay", "Tutorial", 2);
    {
        // A record padded far past what a play writes.
        std::ofstream big("assets/replays/replay-Huge-time1630857700000.brylReplay");
        big << "{\"songName\": \"Huge\", \"songDiff\": 2, \"replayGameVer\": \"1.2\", \"pad\": \"";
        // The padding alone is as long as the limit, so with the members around it the file is
        // over it whatever the limit is. The block closes the stream before the browser starts.
        big << std::string(Replay::maxFileBytes, 'x') << "\"}";
    }
    auto browser = start();
    ASSERT_TRUE(browser);
    // The record says difficulty 2, which would read HARD. NORMAL is the default, so the file is
    // listed by its name without its content being used.
    EXPECT_EQ(labels(*browser), (std::vector<std::string>{"replay-Huge- NORMAL", "replay-Tutorial- HARD"}));
    EXPECT_TRUE(game->logged("replay-Huge-time1630857700000.brylReplay: larger than"));
    EXPECT_NE(browser->poggerDetails->text().find("Song: No Song Found"), std::string::npos);
}

TEST_F(ReplayBrowser, OnlyFinishedReplayFilesAreListedAndStaleTemporariesGo) {
    writeReplay("replay-Tutorial-time1630857600123.brylReplay", "Tutorial", 2);
    const std::string dir = "assets/replays/";
    // A temporary is removed only if its name has the full pattern, ending in .tmp- and two
    // numbers, and it is old enough. The next two files fail one condition each: fresh has the
    // pattern but is new, notOurs is old but ends in a word.
    const std::string stale = dir + ".replay-Tutorial-time1630857700000.brylReplay.tmp-3141592-0";
    const std::string fresh = dir + ".replay-Tutorial-time1630857800000.brylReplay.tmp-3141592-1";
    const std::string notOurs = dir + ".replay-Tutorial-time1630857900000.brylReplay.tmp-mine";
    for (const std::string& f :
         {stale, fresh, notOurs, dir + "notes.txt", dir + "replay-Cut-time1.brylReplay.part"})
        std::ofstream(f) << "{\"songName\": \"Tutorial\"";
    // A folder can bear a perfectly good replay name; it must not be listed either.
    fs::create_directories(dir + "replay-Folder-time1630857600999.brylReplay");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The time is set back after the file is written, because writing would renew it.
    fs::last_write_time(stale, old);
    fs::last_write_time(notOurs, old);

    auto browser = start();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->actualNames,
              (std::vector<std::string>{"replay-Tutorial-time1630857600123.brylReplay"}));
    EXPECT_FALSE(fs::exists(stale)) << "left by an interrupted save";
    EXPECT_TRUE(fs::exists(fresh)) << "perhaps a save under way";
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_TRUE(game->logged("removed 1 unfinished replay file(s)"));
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
    // The replay keeps the bare file name, without the assets/replays folder.
    EXPECT_EQ(PlayState::rep->path, "replay-Tutorial-time1630857600123.brylReplay");
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 0); // not a song of the week table
    EXPECT_FALSE(PlayState::isStoryMode);
}

TEST_F(ReplayBrowser, AReplayWhoseChartIsMissingAlertsAndLoadsNothing) {
    // The version is the current one, so this replay gets past the check that stops an outdated
    // one and fails only when its chart is looked up.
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
    // The statics stay untouched after a refusal, so a song started later is not taken for a
    // replay.
    EXPECT_FALSE(PlayState::rep);
    EXPECT_EQ(browser->getWeekNumbFromSong("Dadbattle"), 1);
    EXPECT_EQ(browser->getWeekNumbFromSong("Thorns"), 6);
    // The lookup is case-sensitive and answers 0 for a song it does not find, so "thorns" gets 0
    // where "Thorns" gets 6.
    EXPECT_EQ(browser->getWeekNumbFromSong("thorns"), 0);
}

} // namespace
