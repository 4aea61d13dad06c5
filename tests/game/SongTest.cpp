/*
 * Checks how a chart is found, parsed and written back. Song and chart names become a folder and a
 * file name, the asset libraries are searched for that file, and the text is parsed into a JSON
 * tree that the tests compare member by member. Failures on the way, from a missing file to text
 * that holds no chart, must surface as Song::LoadError. The asset root and the current week are
 * process-wide, so the fixtures set them up and put them back around each test.
 */
#include <gtest/gtest.h>

#include "Song.h"

#include <filesystem>
#include <fstream>

#include "Paths.h"
#include "ConductorScope.h"
#include "core/Json.h"
#include "engine/TempFolder.h"
#include "openfl/utils/Assets.h"

namespace {

// Loads from the fixture charts through the global asset root, which has to be cleared afterwards
// or later tests would look for their assets there.
struct ChartFiles : ::testing::Test {
    ConductorScope clock;
    void SetUp() override { openfl::Assets::setRoot("tests/fixtures/song"); }
    void TearDown() override { openfl::Assets::setRoot(""); }
};

TEST(ChartFolderName, BlanksBecomeDashesInLowerCaseWithTheTwoOldFolders) {
    struct Case {
        const char* name;
        const char* folder;
    };
    // The two special folders match on the whole converted name: "Dad Battle" gives "dadbattle",
    // but "Dad Battle Remix" keeps its dash. Each blank gives its own dash, so two blanks yield
    // "dad--battle", which no longer matches the special name.
    for (const Case& c :
         {Case{"Dad Battle", "dadbattle"}, Case{"DAD-BATTLE", "dadbattle"}, Case{"Philly Nice", "philly"},
          Case{"Philly-Nice", "philly"}, Case{"Hieroglyphic-Asshole", "hieroglyphic-asshole"},
          Case{"Dad  Battle", "dad--battle"}, Case{"Dad Battle Remix", "dad-battle-remix"},
          Case{"Tutorial", "tutorial"}})
        EXPECT_EQ(Song::folderName(c.name), c.folder) << c.name;
}

TEST_F(ChartFiles, TheFolderRuleAndTheLowerCaseChartNameFindTheFile) {
    // Only the folder goes through the dash rule here. The chart's file name is put in lower case
    // and keeps its blank, hence "dadbattle/dad battle-hard" in the log.
    json::Value song = Song::loadFromJson("Dad Battle-hard", "Dad Battle");
    EXPECT_EQ(song["song"], "Dad Battle");
    EXPECT_TRUE(logging::recordedContains("loading dadbattle/dad battle-hard"));
    EXPECT_EQ(Song::loadFromJson("Philly-Nice", "Philly Nice")["bpm"], 175);
}

TEST_F(ChartFiles, ReadingSetsValidScoreAndKeepsEverythingElseThroughAWrite) {
    json::Value song = Song::loadFromJson("roundtrip", "roundtrip");
    EXPECT_EQ(song["validScore"], true);

    // What a writer saves reads back as the same tree: unknown members, order, Int vs Float.
    const std::string saved = json::writeExact(json::Value{{"song", song}}, json::Indent::text("\t"));
    json::Value again = Song::parseJSONshit(saved);
    EXPECT_TRUE(json::sameValue(song, again)) << saved;
    // The number kind is checked by itself because a whole-valued Float written without its
    // fraction would come back as an Int.
    EXPECT_TRUE(again["speed"].is_number_float());
    EXPECT_TRUE(again["bpm"].is_number_integer());
    EXPECT_TRUE(again["notes"][0]["bpm"].is_number_float());
    EXPECT_EQ(again["notes"][0]["editorColour"], "#FF8800");
    EXPECT_EQ(again["notes"][0]["sectionNotes"][1][4], "extra item");
    EXPECT_TRUE(again["customTool"]["unset"].is_null());
    EXPECT_TRUE(json::sameValue(again["customTool"]["ratio"], json::Value(0.75)));
}

TEST(ChartText, AnythingAfterTheLastBraceIsIgnored) {
    // The last tail opens a brace without closing one, so the last closing brace is still the
    // chart's own. A tail with a closing brace would move the cut and is not covered by this rule.
    for (const char* tail : {"", "\n", "\r\n\r\n", "   garbage", "\x01\x02\xff", "; {\"a\": 1"}) {
        const std::string text = std::string("{\"song\": {\"song\": \"T\", \"notes\": []}}") + tail;
        EXPECT_EQ(Song::loadFromJsonRAW(text)["song"], "T") << tail;
    }
}

TEST(ChartText, TextThatIsNoChartFailsWithALoadError) {
    // The inputs fail at different stages: no closing brace to cut at, a cut that leaves malformed
    // JSON as in "[1, 2]}", and valid JSON whose "song" is absent or is not an object.
    for (const char* text :
         {"", "no brace at all", "[1, 2]}", "{\"notSong\": {}}", "{\"song\": 5}", "{\"song\": {"})
        EXPECT_THROW(Song::loadFromJsonRAW(text), Song::LoadError) << text;
}

TEST_F(ChartFiles, AMissingChartOrAFolderNameThatLeavesItsFolderFailsWithALoadError) {
    EXPECT_THROW(Song::loadFromJson("nothing", "nothing"), Song::LoadError);
    struct Case {
        const char* chart;
        const char* folder;
    };
    // "philly/../philly" would normalise to a folder that exists and holds philly-nice, yet it
    // must fail: names are not resolved as paths.
    for (const Case& c :
         {Case{"../../song/assets/data/philly/philly-nice", "philly"}, Case{"philly-nice", "../philly"},
          Case{"philly-nice", "philly/../philly"}, Case{"x", "C:\\Windows"}, Case{"a/b", "philly"},
          Case{"philly-nice", ".."}, Case{"philly-nice", ""}, Case{"..", "philly"}})
        EXPECT_THROW(Song::loadFromJson(c.chart, c.folder), Song::LoadError) << c.chart << " in " << c.folder;
}

// Charts in a throw-away asset tree, to see which library serves them.
struct ChartLibraries : ::testing::Test {
    ConductorScope clock;
    TempFolder tree;
    void SetUp() override {
        openfl::Assets::setRoot(tree.str());
        // With no current level, lookups start from the default library; a level left by another
        // test would change which file is served.
        Paths::currentLevel.reset();
    }
    void TearDown() override {
        openfl::Assets::setRoot("");
        Paths::currentLevel.reset();
    }
    // The name goes into the chart's "song" member, so a loaded chart tells which file it came
    // from. It is inserted unescaped and must hold no quote or backslash. The stream is a
    // temporary, closed at the end of its statement, so the file is complete before a test loads
    // it.
    void putChart(const std::string& rel, const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(tree / rel).parent_path());
        std::ofstream(tree / rel) << R"({"song": {"song": ")" << name << R"(", "notes": [], "bpm": 100}})";
    }
};

TEST_F(ChartLibraries, TheCurrentWeekAndTheSharedLibraryServeAChartFirstWhileAWeekIsCurrent) {
    putChart("assets/data/senpai/senpai.json", "default");
    EXPECT_EQ(Song::loadFromJson("senpai", "senpai")["song"], "default");

    Paths::setCurrentLevel("week6");
    // The files pile up instead of replacing each other: the shared chart wins while the default
    // one still exists, and the week6 chart then wins over both.
    putChart("assets/shared/data/senpai/senpai.json", "shared");
    EXPECT_EQ(Song::loadFromJson("senpai", "senpai")["song"], "shared");
    putChart("assets/week6/data/senpai/senpai.json", "week6");
    EXPECT_EQ(Paths::chart("senpai", "senpai"), "week6:assets/week6/data/senpai/senpai.json");
    EXPECT_EQ(Song::loadFromJson("senpai", "senpai")["song"], "week6");

    // Only in another week's library: not found while week6 is current.
    putChart("assets/week5/data/eggnog/eggnog.json", "week5");
    EXPECT_THROW(Song::loadFromJson("eggnog", "eggnog"), Song::LoadError);
}

TEST_F(ChartLibraries, ChartAndAudioFoldersFollowTheOneSongNameRule) {
    struct Case {
        const char* chart;
        const char* song;
        const char* id;
        const char* audioFolder;
    } cases[] = {
        {"Dad Battle-hard", "Dad Battle", "assets/data/dadbattle/dad battle-hard.json", "dadbattle"},
        {"AC/DC-hard", "AC/DC", "assets/data/ac-dc/ac-dc-hard.json", "ac-dc"},
        {"..", "..", "assets/data/--/--.json", "--"},
        {"a\\b", "C:x", "assets/data/c-x/a-b.json", "c-x"},
        {"", "", "assets/data/-/-.json", "-"},
    };
    // Separators and the colon become dashes in chart and folder alike: "a\b" in "C:x" gives
    // "c-x/a-b.json". An empty name gives "-", so no path part is ever empty. The blank in "dad
    // battle-hard" stays, as only the folder loses blanks.
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::chart(c.chart, c.song), c.id) << c.song;
        EXPECT_EQ(Paths::inst(c.song), std::string("songs:assets/songs/") + c.audioFolder + "/Inst.ogg")
            << c.song;
    }
    // A name the audio folder accepts is a name whose chart is found too.
    putChart("assets/data/ac-dc/ac-dc.json", "AC/DC");
    EXPECT_EQ(Song::loadFromJson("AC/DC", "AC/DC")["song"], "AC/DC");
    // The log shows the chart name as asked for, in lower case but with its slash, although the
    // file opened is ac-dc.json.
    EXPECT_TRUE(logging::recordedContains("loading ac-dc/ac/dc"));
}

TEST(ChartText, TheOldAltAnimFlagIsCopiedOnlyWhenItIsOn) {
    const json::Value song = Song::parseJSONshit(R"({"song": {"song": "T", "notes": [
        {"altAnim": true, "p1AltAnim": false},
        {"altAnim": false, "p1AltAnim": true},
        {"altAnim": 2},
        {"altAnim": 0, "p1AltAnim": true},
        {"altAnim": "yes"},
        {"p1AltAnim": true}
    ]}})");
    // The old flag's own value is copied, so 2 arrives as 2 and not as true. An old flag of false
    // or 0 leaves an existing p1AltAnim alone, and the text "yes" does not count as on, so no
    // member is added.
    const auto& notes = song["notes"];
    EXPECT_EQ(notes[0]["p1AltAnim"], true);
    EXPECT_EQ(notes[1]["p1AltAnim"], true);
    EXPECT_EQ(notes[2]["p1AltAnim"], 2);
    EXPECT_EQ(notes[3]["p1AltAnim"], true);
    EXPECT_FALSE(notes[4].contains("p1AltAnim"));
    EXPECT_EQ(notes[5]["p1AltAnim"], true);
}

TEST(ChartRecords, ARecordMadeInCodeIsReadBackWithItsDefaultsAndEveryField) {
    // The two sections show the default length of 16 steps next to an explicit 12.
    Song song("Made", {Section(), Section(12)}, 128);
    song.eventObjects = std::vector<Event>{Event("Init BPM", 0, 128, "BPM Change")};
    const std::string text = json::writeExact(json::Value{{"song", song.toJson()}}, json::Indent::text("\t"));
    const json::Value back = Song::loadFromJsonRAW(text);

    // What a player gets from a chart made in code: the player and the opponent, voices, speed 1.
    EXPECT_EQ(back["song"], "Made");
    EXPECT_EQ(back["needsVoices"], true);
    EXPECT_EQ(back["player1"], "bf");
    EXPECT_EQ(back["player2"], "dad");
    // Read through getNumber, since the check is about the value and not about whether it was
    // written as Int or Float.
    EXPECT_DOUBLE_EQ(json::getNumber(back, "speed"), 1);
    EXPECT_DOUBLE_EQ(json::getNumber(back, "bpm"), 128);
    for (const char* key : {"gfVersion", "noteStyle", "stage"})
        EXPECT_EQ(back[key], "") << key;
    EXPECT_FALSE(back.contains("chartVersion"));
    ASSERT_EQ(back["notes"].size(), 2u);
    EXPECT_EQ(back["notes"][0]["lengthInSteps"], 16);
    EXPECT_EQ(back["notes"][1]["lengthInSteps"], 12);
    EXPECT_EQ(back["notes"][0]["mustHitSection"], true);
    EXPECT_EQ(back["notes"][0]["changeBPM"], false);
    EXPECT_TRUE(back["notes"][0]["sectionNotes"].is_array());
    // Comparing the written text pins the order of the members as well as their values.
    EXPECT_EQ(json::write(back["eventObjects"]),
              R"([{"name":"Init BPM","position":0,"value":128,"type":"BPM Change"}])");

    // Without events the key is left out rather than written empty, so the upgrade gives the chart its
    // first tempo event.
    const json::Value plain = Song("P", {}, 100).toJson();
    EXPECT_FALSE(plain.contains("eventObjects"));
}

} // namespace
