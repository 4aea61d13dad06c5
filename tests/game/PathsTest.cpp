/*
 * Checks how asset names become library ids and paths. Lookups depend on the current level and on
 * which files exist, so the fixture points the asset root at an empty temporary folder and each
 * test adds just the files it needs. Root and level are static and are reset after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Paths.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include <set>

namespace {

struct PathRules : ::testing::Test {
    TempFolder tree;
    void SetUp() override {
        openfl::Assets::setRoot(tree.str());
        Paths::currentLevel.reset();
    }
    void TearDown() override {
        openfl::Assets::setRoot("");
        Paths::currentLevel.reset();
    }
    // Creates a file with its parent folders under the temporary root. Its content does not
    // matter, as these tests only ask whether a path exists.
    void put(const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(tree / rel).parent_path());
        std::ofstream(tree / rel) << "x";
    }
};

TEST_F(PathRules, LookupTriesTheCurrentLibraryThenSharedThenTheDefault) {
    put("assets/shared/images/logo.png");
    EXPECT_EQ(Paths::image("logo"), "assets/images/logo.png")
        << "no current library: shared is never consulted";

    Paths::setCurrentLevel("Week6");
    EXPECT_EQ(Paths::currentLevel, "week6");
    EXPECT_EQ(Paths::image("logo"), "shared:assets/shared/images/logo.png");
    // The shared copy is still there, so this shows that the current library wins when both have
    // the file.
    put("assets/week6/images/logo.png");
    EXPECT_EQ(Paths::image("logo"), "week6:assets/week6/images/logo.png");
    EXPECT_EQ(Paths::image("nothere"), "assets/images/nothere.png");
}

// No file is created here, so none of these results can depend on one being present. "preload" and
// "default" both give a path without a library prefix.
TEST_F(PathRules, AGivenLibraryIsUsedWithoutLooking) {
    struct Case {
        std::string id, expected;
    } cases[] = {
        {Paths::image("weeb/pixelUI/arrows-pixels", "week6"),
         "week6:assets/week6/images/weeb/pixelUI/arrows-pixels.png"},
        {Paths::image("logo", "preload"), "assets/images/logo.png"},
        {Paths::image("logo", "default"), "assets/images/logo.png"},
        {Paths::txt("data/introText"), "assets/data/introText.txt"},
        {Paths::json("bopeebo/bopeebo-hard"), "assets/data/bopeebo/bopeebo-hard.json"},
        {Paths::sound("confirmMenu"), "assets/sounds/confirmMenu.ogg"},
        {Paths::music("freakyMenu", "shared"), "shared:assets/shared/music/freakyMenu.ogg"},
        {Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf"},
        {Paths::lua("bopeebo/modchart"), "assets/data/bopeebo/modchart.lua"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.id, c.expected);
}

// Different spellings of one song meet in one lower-case folder. Slashes, backslashes and colons
// become hyphens, so "a/b\c:d" stays a single path component. A name of nothing but dots has them
// replaced, ".." giving "--", and an empty name gives "-".
TEST_F(PathRules, SongAudioFoldersAreNormalisedToOneSafeComponent) {
    struct Case {
        std::string song, folder;
    } cases[] = {
        {"Dad Battle", "dadbattle"},
        {"Dad-Battle", "dadbattle"},
        {"Dadbattle", "dadbattle"},
        {"Philly Nice", "philly"},
        {"Milf", "milf"},
        {"../../etc", "..-..-etc"},
        {"a/b\\c:d", "a-b-c-d"},
        {"..", "--"},
        {".", "-"},
        {"", "-"},
        {"AC/DC", "ac-dc"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Paths::songFolder(c.song), c.folder) << c.song;
    EXPECT_EQ(Paths::inst("Dad Battle"), "songs:assets/songs/dadbattle/Inst.ogg");
    EXPECT_EQ(Paths::voices("Philly Nice"), "songs:assets/songs/philly/Voices.ogg");
    EXPECT_TRUE(openfl::Assets::pathOf(Paths::inst("../../x")).has_value())
        << "still resolves inside assets/";
}

TEST_F(PathRules, VideoLogsTheDefaultPathEvenWhenALibraryServesIt) {
    // The recorder is shared, so older lines are cleared first; otherwise a leftover could satisfy
    // the check.
    logging::clearRecorded();
    logging::startRecording();
    Paths::setCurrentLevel("week1");
    put("assets/week1/videos/intro.mp4");
    EXPECT_EQ(Paths::video("intro"), "week1:assets/week1/videos/intro.mp4");
    EXPECT_TRUE(logging::recordedContains("assets/videos/intro.mp4"));
    logging::stopRecording();
}

// The fixed seed makes the run repeatable, and 200 draws are plenty to hit all three numbers.
// Comparing whole sets also fails if a 0 or a 4 is ever drawn.
TEST_F(PathRules, RandomSoundsDrawTheirNumberInclusively) {
    FlxG::random.setSeed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Paths::soundRandom("missnote", 1, 3));
    EXPECT_EQ(seen, (std::set<std::string>{"assets/sounds/missnote1.ogg", "assets/sounds/missnote2.ogg",
                                           "assets/sounds/missnote3.ogg"}));
}

} // namespace
