#include <gtest/gtest.h>

#include "Song.h"
#include "SongClock.h"
#include "core/Json.h"
#include "openfl/utils/Assets.h"

namespace {

struct ChartFiles : ::testing::Test {
    SongClock clock;
    void SetUp() override { openfl::Assets::setRoot("tests/fixtures/song"); }
    void TearDown() override { openfl::Assets::setRoot(""); }
};

TEST(ChartFolderName, BlanksBecomeDashesInLowerCaseWithTheTwoOldFolders) {
    struct Case {
        const char* name;
        const char* folder;
    };
    for (const Case& c :
         {Case{"Dad Battle", "dadbattle"}, Case{"DAD-BATTLE", "dadbattle"}, Case{"Philly Nice", "philly"},
          Case{"Philly-Nice", "philly"}, Case{"Hieroglyphic-Asshole", "hieroglyphic-asshole"},
          Case{"Dad  Battle", "dad--battle"}, Case{"Dad Battle Remix", "dad-battle-remix"},
          Case{"Tutorial", "tutorial"}})
        EXPECT_EQ(Song::folderName(c.name), c.folder) << c.name;
}

TEST_F(ChartFiles, TheFolderRuleAndTheLowerCaseChartNameFindTheFile) {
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
    EXPECT_TRUE(again["speed"].is_number_float());
    EXPECT_TRUE(again["bpm"].is_number_integer());
    EXPECT_TRUE(again["notes"][0]["bpm"].is_number_float());
    EXPECT_EQ(again["notes"][0]["editorColour"], "#FF8800");
    EXPECT_EQ(again["notes"][0]["sectionNotes"][1][4], "extra item");
    EXPECT_TRUE(again["customTool"]["unset"].is_null());
    EXPECT_TRUE(json::sameValue(again["customTool"]["ratio"], json::Value(0.75)));
}

TEST(ChartText, AnythingAfterTheLastBraceIsIgnored) {
    for (const char* tail : {"", "\n", "\r\n\r\n", "   garbage", "\x01\x02\xff", "; {\"a\": 1"}) {
        const std::string text = std::string("{\"song\": {\"song\": \"T\", \"notes\": []}}") + tail;
        EXPECT_EQ(Song::loadFromJsonRAW(text)["song"], "T") << tail;
    }
}

TEST(ChartText, TextThatIsNoChartFailsWithALoadError) {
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
    for (const Case& c :
         {Case{"../../song/assets/data/philly/philly-nice", "philly"}, Case{"philly-nice", "../philly"},
          Case{"philly-nice", "philly/../philly"}, Case{"x", "C:\\Windows"}, Case{"a/b", "philly"},
          Case{"philly-nice", ".."}, Case{"philly-nice", ""}})
        EXPECT_THROW(Song::loadFromJson(c.chart, c.folder), Song::LoadError) << c.chart << " in " << c.folder;
    EXPECT_FALSE(Song::chartAssetId("..", "x"));
    EXPECT_EQ(Song::chartAssetId("dadbattle", "Dad Battle-hard"),
              "assets/data/dadbattle/dad battle-hard.json");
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
    const auto& notes = song["notes"];
    EXPECT_EQ(notes[0]["p1AltAnim"], true);
    EXPECT_EQ(notes[1]["p1AltAnim"], true);
    EXPECT_EQ(notes[2]["p1AltAnim"], 2);
    EXPECT_EQ(notes[3]["p1AltAnim"], true);
    EXPECT_FALSE(notes[4].contains("p1AltAnim"));
    EXPECT_EQ(notes[5]["p1AltAnim"], true);
}

TEST(ChartRecords, ARecordMadeInCodeHasTheDocumentedDefaults) {
    Song song("Made", {Section()}, 128);
    const json::Value tree = song.toJson();
    EXPECT_EQ(tree["needsVoices"], true);
    EXPECT_EQ(tree["player1"], "bf");
    EXPECT_EQ(tree["player2"], "dad");
    EXPECT_FALSE(tree.contains("chartVersion"));
    EXPECT_FALSE(tree.contains("eventObjects"));
    EXPECT_EQ(tree["notes"][0]["lengthInSteps"], 16);
    EXPECT_EQ(tree["notes"][0]["mustHitSection"], true);

    const json::Value event = Event("Init BPM", 0, 150, "BPM Change").toJson();
    EXPECT_EQ(json::write(event), R"({"name":"Init BPM","position":0,"value":150,"type":"BPM Change"})");
}

} // namespace
