/*
 * Runs the free play menu on a copied content tree and checks the song list, the choice of
 * difficulty, the start of a song and the handling of StepMania folders. The menu keeps its list,
 * selection, difficulty and rating function in statics, so the fixture sets them before a test and
 * clears or restores them after it. Tests put extra files in place first, then call open, which
 * builds the menu, and then drive it by key presses or direct calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "BrylEngineData.h"
#include "FreeplayState.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/text/FlxText.h"
#include "game/SettingsSlot.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Free play in a copy of a small content tree (the screen reads relative to the working directory).
class FreeplayStateTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        folder.emplace("tests/fixtures/menus/freeplay");
        PlayerSettings::reset();
        FreeplayState::curSelected = 0;
        FreeplayState::curDifficulty = 1;
        savedRating = FreeplayState::rateChart;
        // Makes the rating the chart's BPM, so the text on screen tells which chart was rated: 150
        // for hard and 100 for normal in the first song.
        FreeplayState::rateChart = [](const json::Value& chart) { return chart["bpm"].dump(); };
    }
    void TearDown() override {
        // The menu runs on the statics and files released below, so the game is ended before them.
        game.reset();
        FreeplayState::rateChart = savedRating;
        FreeplayState::songs.clear();
        FreeplayState::songData.clear();
        PlayerSettings::reset();
        folder.reset();
        SettingsSlot::TearDown();
    }
    void open() {
        game = TestGame::start<FreeplayState>();
        PlayerSettings::init();
        BrylEngineData::initSave();
        menu = game->stateAs<FreeplayState>();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(menu);
        game->step();
    }
    void press(int key) {
        game->tap(key);
        game->step();
    }
    void select(const std::string& song) {
        for (size_t i = 0; i < FreeplayState::songs.size(); ++i)
            if (FreeplayState::songs[i].songName == song) {
                // changeSelection takes a distance, not an index: from song 2 to song 0 it gets
                // -2.
                menu->changeSelection(static_cast<int>(i) - FreeplayState::curSelected);
                return;
            }
        FAIL() << song << " is not listed";
    }
    void writeFile(const std::string& path, const std::string& text) {
        // An ofstream does not create folders, so they have to be there first. A file already at
        // the path is overwritten.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }

    // Optional, so that the folder can be entered in SetUp and left at a fixed point in TearDown,
    // not when the fixture is destroyed.
    std::optional<WorkingFolder> folder;
    std::unique_ptr<TestGame> game;
    std::shared_ptr<FreeplayState> menu;
    std::function<std::string(const json::Value&)> savedRating;
};

TEST_F(FreeplayStateTest, ListsTheDifficultiesWhoseChartsTheLoaderWouldRead) {
    open();
    struct Row {
        std::string name;
        int week;
        Names diffs;
    };
    // Difficulties are listed from hard down to easy, whatever the song.
    const Row expected[] = {
        {"Hard And Normal", 1, {"Hard", "Normal"}},
        {"Easy And Hard", 0, {"Hard", "Easy"}},
        {"Broken", 2, {"Hard", "Normal"}},
    };
    ASSERT_EQ(FreeplayState::songs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(FreeplayState::songs[i].songName, expected[i].name);
        EXPECT_EQ(FreeplayState::songs[i].week, expected[i].week);
        EXPECT_EQ(FreeplayState::songs[i].diffs, expected[i].diffs);
    }
    // The one alert is for a song without any chart, which is left out of the list; the broken
    // chart raises none here.
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].message, "No difficulties found for chart, skipping.");
    EXPECT_EQ(game->alerts()[0].title, "No Charts Chart");
    // The places are indexed by difficulty: 0 easy, 1 normal, 2 hard. A difficulty can thus be
    // listed in diffs while its place holds no chart.
    EXPECT_FALSE(FreeplayState::songData["Broken"][2]) << "the broken chart leaves its place empty";
    EXPECT_TRUE(FreeplayState::songData["Broken"][1]);
}

TEST_F(FreeplayStateTest, DifficultyStartsOnTheFirstFoundAndNeverWrapsOrSkips) {
    open();
    struct Step {
        int key;
        int difficulty;
        std::string shown;
    };
    select("Hard And Normal");
    // SetUp left 1 here. The song is already selected, so the step is 0, yet the difficulty still
    // moves to the first entry of diffs, hard.
    EXPECT_EQ(FreeplayState::curDifficulty, 2);
    EXPECT_EQ(menu->diffCalcText->text(), "RATING: 150");
    // The song has no easy chart, so the second LEFT stays on 1, just as RIGHT stays on 2 at the
    // upper end.
    const Step steps[] = {{FlxKey::RIGHT, 2, "HARD"},
                          {FlxKey::LEFT, 1, "NORMAL"},
                          {FlxKey::LEFT, 1, "NORMAL"},
                          {FlxKey::RIGHT, 2, "HARD"}};
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(FreeplayState::curDifficulty, s.difficulty);
        EXPECT_EQ(menu->diffText->text(), s.shown);
    }
    press(FlxKey::LEFT);
    EXPECT_EQ(menu->diffCalcText->text(), "RATING: 100");

    select("Easy And Hard");
    EXPECT_EQ(FreeplayState::curDifficulty, 2);
    press(FlxKey::LEFT);
    // This song has 2 and 0 but not 1. The key moves one place at a time and does not jump over
    // the gap to easy.
    EXPECT_EQ(FreeplayState::curDifficulty, 2) << "the step to the missing normal chart is refused";
}

TEST_F(FreeplayStateTest, SelectionWrapsAndSurvivesAVisit) {
    open();
    // Up from the first of three songs goes round to the last, index 2.
    press(FlxKey::UP);
    EXPECT_EQ(FreeplayState::curSelected, 2);
    press(FlxKey::DOWN);
    EXPECT_EQ(FreeplayState::curSelected, 0);
    press(FlxKey::DOWN);
    // Only the game is ended. curSelected is static and open does not reset it, so the new menu
    // starts on song 1.
    game.reset();
    open();
    EXPECT_EQ(FreeplayState::curSelected, 1);
    EXPECT_EQ(FreeplayState::songs[1].songName, "Easy And Hard");
}

TEST_F(FreeplayStateTest, AChartThatFailedToLoadRatesZeroAndStartsNothing) {
    open();
    select("Broken");
    EXPECT_EQ(FreeplayState::curDifficulty, 2);
    EXPECT_EQ(menu->diffCalcText->text(), "RATING: 0");
    press(FlxKey::ENTER);
    // One more frame, so that a change of screen, had one been asked for, could show before the
    // check.
    game->step();
    EXPECT_TRUE(game->stateAs<FreeplayState>()) << "it stays on the menu";
    // The first alert dates from building the list, so this one is at index 1.
    ASSERT_EQ(game->alerts().size(), 2u);
    EXPECT_EQ(game->alerts()[1].message, "Failed to load the song! Does the JSON exist?");
    EXPECT_EQ(game->alerts()[1].title, "Broken Chart");
}

TEST_F(FreeplayStateTest, StartingASongSetsTheSongStatics) {
    open();
    // Set to true beforehand, so that the false below proves startSong wrote it.
    PlayState::isSM = true;
    select("Hard And Normal");
    EXPECT_TRUE(menu->startSong());
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_FALSE(PlayState::isSM);
    EXPECT_EQ(PlayState::storyWeek, 1);
    // Nobody pressed a key: 2 is the difficulty that selecting the song chose, and the BPM of 150
    // below confirms that its hard chart was handed over.
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::SONG["bpm"].get<double>(), 150);
    EXPECT_TRUE(game->logged("CUR WEEK1"));
}

TEST_F(FreeplayStateTest, AnEmptyListShowsNothingAndIgnoresNavigation) {
    // Has to come before open, as the list is read while the menu is being set up.
    writeFile("assets/data/freeplaySonglist.txt", "");
    open();
    EXPECT_TRUE(FreeplayState::songs.empty());
    // With no songs there is no valid index, so each of these keys must be handled without looking
    // up the selected song.
    for (int key : {FlxKey::UP, FlxKey::DOWN, FlxKey::LEFT, FlxKey::RIGHT, FlxKey::ENTER})
        press(key);
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_TRUE(game->stateAs<FreeplayState>());
    EXPECT_EQ(menu->grpSongs->length(), 0);
}

TEST_F(FreeplayStateTest, StepManiaFoldersAreRenamedConvertedAndListed) {
    // An absolute path into the source tree, since the working directory is the temporary copy.
    const fs::path fixture = fs::path(MIREFANG_SOURCE_DIR) / "tests/fixtures/sm/single.sm";
    fs::create_directories("assets/sm/pack");
    fs::copy_file(fixture, "assets/sm/pack/My Song.sm");
    fs::create_directories("assets/sm/taken");
    fs::copy_file(fixture, "assets/sm/taken/a b.sm");
    // Occupies the name that "a b.sm" would get once its blank becomes an underscore.
    writeFile("assets/sm/taken/a_b.sm", "kept as it was");
    open();

    EXPECT_TRUE(fs::exists("assets/sm/pack/My_Song.sm"));
    EXPECT_FALSE(fs::exists("assets/sm/pack/My Song.sm"));
    EXPECT_TRUE(fs::exists("assets/sm/pack/converted.json"));
    std::ifstream kept("assets/sm/taken/a_b.sm");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept as it was")
        << "an existing file is never replaced";
    EXPECT_TRUE(fs::exists("assets/sm/taken/a b.sm"));
    EXPECT_TRUE(game->logged("not renaming taken/a b.sm: a_b.sm is already there"));

    const auto& songs = FreeplayState::songs;
    auto found = std::find_if(songs.begin(), songs.end(),
                              [](const SongMetadata& s) { return s.path == "assets/sm/pack"; });
    ASSERT_NE(found, songs.end());
    EXPECT_EQ(found->songCharacter, "sm");
    // diffs stays empty for a converted song although all three chart places are filled, so an
    // empty diffs does not mean there is nothing to play.
    EXPECT_TRUE(found->diffs.empty());
    const auto& charts = FreeplayState::songData[found->songName];
    EXPECT_TRUE(charts[0] && charts[1] && charts[2]);

    select(found->songName);
    // Read after select, because selecting a song can itself change the difficulty.
    const int before = FreeplayState::curDifficulty;
    press(FlxKey::LEFT);
    press(FlxKey::RIGHT);
    EXPECT_EQ(FreeplayState::curDifficulty, before);
}

TEST_F(FreeplayStateTest, AMissingStepManiaFolderListsNone) {
    // Guards the premise: with this folder in the fixture, the three songs below would no longer
    // come from the song list alone.
    ASSERT_FALSE(fs::exists("assets/sm"));
    open();
    EXPECT_EQ(FreeplayState::songs.size(), 3u);
}

} // namespace
