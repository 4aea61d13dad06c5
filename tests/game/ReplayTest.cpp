/*
 * Saves replays into a scratch folder and loads them back, checking the file's text and name, the
 * values taken from the game's static state, and what is left when writing or reading fails.
 * SaveReplay builds a record from the lists it is given plus PlayState, Conductor and the
 * settings, writes it under assets/replays and keeps it in memory; LoadReplay reads a record back
 * by file name. The name and the timestamp come from the clock, so the fixture fixes both the time
 * and the time zone.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Conductor.h"
#include "PlayState.h"
#include "Replay.h"
#include "SettingsSlot.h"
#include "support/HeadlessScope.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    // Binary mode leaves line endings alone, so files are compared byte for byte. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs in an empty working directory with a fixed clock (2021-09-05 16:00:00.123 UTC).
class ReplayFile : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        utc.emplace("TZ", "UTC");
        // The C library takes up the changed TZ here; without that the timestamp could be printed
        // in the machine's own zone.
        tzset();
        headless->fakeEpochStartMs = 1630857600123;
        folder.emplace();
        // Kept so that TearDown can put back whatever song was set before.
        songBefore = PlayState::SONG;
        PlayState::SONG = {{"song", "Tutorial Song"}, {"speed", 2.5}};
        PlayState::isSM = false;
        Conductor::safeFrames = 10;
    }
    void TearDown() override {
        PlayState::SONG = songBefore;
        PlayState::isSM = false;
        Conductor::safeFrames = 10;
        folder.reset();
        SettingsSlot::TearDown();
        // The changed TZ ends first and tzset follows, so that the C library reads the variable
        // again and later tests do not stay on UTC.
        utc.reset();
        tzset();
    }

    // The first press is 12.5 after its nearest note at 1500, the second has no nearest note at
    // all, so both forms of the optional member go through the file.
    static Analysis twoPresses() {
        Analysis ana;
        ana.anaArray.emplace_back(1512.5, std::vector<double>{1500, 2, 0}, true, "sick", 2);
        ana.anaArray.emplace_back(1800, std::nullopt, false, "miss", 1);
        return ana;
    }

    // A hit, a sustain piece and a miss.
    Replay recordOne() {
        // "na" is the path before a save; a successful save replaces it with the file name.
        Replay rep("na");
        // The -1 in second place marks the sustain piece. Its timing of 1.0 / 3 has no finite
        // decimal form, so the comparisons also cover how such a number is written and read back.
        rep.SaveReplay({{1500, 0, 2, 12.5}, {1612.5, -1, 2, 1.0 / 3}, {1700, 0, 1, 166}},
                       {"sick", "sick", "miss"}, twoPresses(), 2, "");
        return rep;
    }

    fs::path replays() const { return folder->path() / "assets/replays"; }

    // Optional, so that SetUp can start the zone change and the folder after the base class is
    // ready, and TearDown can end them before the base class goes.
    std::optional<ScopedEnv> utc;
    HeadlessScope headless;
    std::optional<WorkingFolder> folder;
    json::Value songBefore;
};

TEST_F(ReplayFile, TheFileHoldsTheMembersInOrderOneToALineWithoutIndentation) {
    save().set("downscroll", true);
    const Replay rep = recordOne();
    EXPECT_EQ(rep.path, "replay-Tutorial Song-time1630857600123.brylReplay");
    // The stored file pins the exact text: member order, line breaks and the form of the numbers.
    EXPECT_EQ(readFile(replays() / rep.path),
              readFile(fs::path(MIREFANG_SOURCE_DIR) / "tests/fixtures/replay/recorded.brylReplay"));
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(replays()), fs::directory_iterator()), 1);
}

TEST_F(ReplayFile, ASavedReplayLoadsBackAsTheSameRecord) {
    const Replay saved = recordOne();
    // In memory the record is what was written, read back, with the live key presses.
    EXPECT_EQ(json::getString(saved.replay, "timestamp"), "2021-09-05 16:00:00");
    EXPECT_EQ(saved.analysis().anaArray.size(), 2u);

    const Replay loaded = Replay::LoadReplay(saved.path);
    EXPECT_EQ(loaded.replay, saved.replay);
    EXPECT_EQ(json::getString(loaded.replay, "songName"), "Tutorial Song");
    EXPECT_EQ(json::getInt(loaded.replay, "songDiff"), 2);
    EXPECT_FALSE(json::getBool(loaded.replay, "sm"));
    EXPECT_EQ(json::getString(loaded.replay, "chartPath"), "");
    // A loaded replay has no live key presses, so this list is rebuilt from the record's ana
    // member.
    const Analysis ana = loaded.analysis();
    ASSERT_EQ(ana.anaArray.size(), 2u);
    EXPECT_EQ(ana.anaArray[0].hitTime, 1512.5);
    EXPECT_EQ(ana.anaArray[0].nearestNote, (std::vector<double>{1500, 2, 0}));
    EXPECT_TRUE(ana.anaArray[0].hit);
    EXPECT_EQ(ana.anaArray[0].hitJudge, "sick");
    EXPECT_EQ(ana.anaArray[0].key, 2);
    EXPECT_FALSE(ana.anaArray[1].nearestNote);
    EXPECT_EQ(ana.anaArray[1].hitJudge, "miss");
    EXPECT_TRUE(logging::recordedContains("basic replay data:\nSong Name: Tutorial Song\nSong Diff: 2"));
}

TEST_F(ReplayFile, NoteSpeedIsTheSettingAboveOneElseTheChartSpeed) {
    struct Case {
        std::optional<double> setting;
        json::Value chartSpeed;
        double expected;
    };
    // A setting of exactly 1 still means the chart's speed, and so does a lower one: 0.5 with a
    // chart at 3 gives 3. With neither a setting nor a chart speed the record holds 0.
    for (const Case& c : {Case{std::nullopt, 2.5, 2.5}, Case{1.0, 2.5, 2.5}, Case{1.5, 2.5, 1.5},
                          Case{0.5, 3, 3}, Case{std::nullopt, nullptr, 0}}) {
        // A case without a setting writes null, so that the value of the case before does not
        // carry over.
        if (c.setting)
            save().set("scrollSpeed", *c.setting);
        else
            save().set("scrollSpeed", nullptr);
        PlayState::SONG["speed"] = c.chartSpeed;
        Replay rep("na");
        rep.SaveReplay({}, {}, Analysis(), 1, "");
        EXPECT_EQ(json::getNumber(rep.replay, "noteSpeed"), c.expected);
    }
}

TEST_F(ReplayFile, AStepManiaChartRecordsItsConvertedChart) {
    PlayState::isSM = true;
    Replay rep("na");
    // The last argument is the song's folder, to which the record adds /converted.json.
    rep.SaveReplay({}, {}, Analysis(), 1, "assets/sm/Some Song");
    EXPECT_TRUE(json::getBool(rep.replay, "sm"));
    EXPECT_EQ(json::getString(rep.replay, "chartPath"), "assets/sm/Some Song/converted.json");
}

TEST_F(ReplayFile, TheSongPartOfTheNameIsOnePathComponent) {
    struct Case {
        const char* song;
        const char* fileName;
    };
    // Slashes, backslashes, colons and line breaks become a dash, and so does a pair of dots:
    // "../../evil" turns into four dashes and "evil", two for the dot pairs and two for the
    // slashes.
    for (const Case& c : {Case{"Dad Battle", "replay-Dad Battle-time1630857600123.brylReplay"},
                          Case{"../../evil", "replay-----evil-time1630857600123.brylReplay"},
                          Case{"a/b\\c:d", "replay-a-b-c-d-time1630857600123.brylReplay"},
                          Case{"..", "replay---time1630857600123.brylReplay"},
                          Case{"line\nbreak", "replay-line-break-time1630857600123.brylReplay"}}) {
        PlayState::SONG["song"] = c.song;
        Replay rep("na");
        rep.SaveReplay({}, {}, Analysis(), 1, "");
        EXPECT_EQ(rep.path, c.fileName) << c.song;
        EXPECT_TRUE(fs::is_regular_file(replays() / c.fileName)) << c.song;
        // The record keeps the song's own name.
        EXPECT_EQ(json::getString(rep.replay, "songName"), c.song);
    }
    EXPECT_FALSE(fs::exists(folder->path() / "evil-time1630857600123.brylReplay"));
}

TEST_F(ReplayFile, TwoSavesInOneMillisecondLeaveTheSecond) {
    Replay first("na");
    first.SaveReplay({{1, 0, 0, 0}}, {"sick"}, Analysis(), 1, "");
    Replay second("na");
    second.SaveReplay({{2, 0, 0, 0}}, {"good"}, Analysis(), 1, "");
    // The clock stands still, so both saves get the same name and the later one replaces the file.
    EXPECT_EQ(first.path, second.path);
    EXPECT_EQ(json::get(Replay::LoadReplay(first.path).replay, "songJudgements"), json::Value({"good"}));
}

TEST_F(ReplayFile, AFailedWriteLeavesNoFileNameAndKeepsTheRecordInMemory) {
    fs::create_directories(folder->path() / "assets");
    // A plain file in the folder's place makes the write fail whatever rights the test runs with.
    std::ofstream(folder->path() / "assets/replays") << "not a folder";
    Replay rep("na");
    rep.SaveReplay({{1500, 0, 2, 12.5}}, {"sick"}, twoPresses(), 1, "");
    // The unchanged path is how a caller can tell that no file was written.
    EXPECT_EQ(rep.path, "na");
    EXPECT_EQ(json::get(rep.replay, "songJudgements"), json::Value({"sick"}));
    EXPECT_EQ(rep.analysis().anaArray.size(), 2u);
    EXPECT_TRUE(logging::recordedContains("could not write the replay"));
}

TEST_F(ReplayFile, AMissingOrDamagedFileKeepsTheDefaultRecord) {
    fs::create_directories(replays());
    struct Case {
        const char* name;
        std::optional<std::string> content;
    };
    // Text that does not parse and JSON that is no object are treated like a missing file. Nothing
    // is taken over in part: the cut file names its song before it breaks off, yet songName stays
    // at the default.
    for (const Case& c : {Case{"missing.brylReplay", std::nullopt}, Case{"empty.brylReplay", ""},
                          Case{"text.brylReplay", "this is no replay"},
                          Case{"cut.brylReplay", R"({"songName": "Cut", "songNotes": [[1, 2)"},
                          Case{"list.brylReplay", "[1, 2, 3]"}, Case{"string.brylReplay", "\"x\""}}) {
        if (c.content) std::ofstream(replays() / c.name, std::ios::binary) << *c.content;
        // Cleared so that the failure message found below belongs to this case.
        logging::clearRecorded();
        const Replay rep = Replay::LoadReplay(c.name);
        EXPECT_EQ(rep.path, c.name);
        EXPECT_EQ(json::getString(rep.replay, "songName"), "No Song Found") << c.name;
        EXPECT_EQ(json::getInt(rep.replay, "songDiff"), 1) << c.name;
        EXPECT_EQ(json::getString(rep.replay, "replayGameVer"), "1.2") << c.name;
        EXPECT_EQ(json::getNumber(rep.replay, "noteSpeed"), 1.5) << c.name;
        EXPECT_TRUE(json::get(rep.replay, "songNotes").empty()) << c.name;
        EXPECT_TRUE(rep.analysis().anaArray.empty()) << c.name;
        EXPECT_TRUE(logging::recordedContains("failed!\n")) << c.name;
    }
}

TEST_F(ReplayFile, MissingMembersOfALoadedRecordReadAsEmpty) {
    fs::create_directories(replays());
    std::ofstream(replays() / "old.brylReplay")
        << R"({"songName": "Old", "ana": {"anaArray": [{"hitTime": 5}, 3]}})";
    const Replay rep = Replay::LoadReplay("old.brylReplay");
    EXPECT_EQ(json::getString(rep.replay, "songName"), "Old");
    // A file that does parse replaces the whole record, so a missing songDiff reads as 0 and not
    // as the default 1.
    EXPECT_EQ(json::getInt(rep.replay, "songDiff"), 0);
    EXPECT_EQ(json::getString(rep.replay, "replayGameVer"), "");
    const Analysis ana = rep.analysis();
    // The 3 in the array is no object and is dropped; the entry with only a hitTime is kept, its
    // other members empty or false.
    ASSERT_EQ(ana.anaArray.size(), 1u);
    EXPECT_EQ(ana.anaArray[0].hitTime, 5);
    EXPECT_FALSE(ana.anaArray[0].hit);
    EXPECT_FALSE(ana.anaArray[0].nearestNote);
}

TEST(ReplayRecord, ANewRecordHoldsTheDefaults) {
    Conductor::safeFrames = 7;
    // The constructor reads safeFrames, so sf stays 7 although the static value goes back to 10 on
    // the next line.
    const Replay rep("na");
    Conductor::safeFrames = 10;
    EXPECT_EQ(rep.path, "na");
    std::vector<std::string> members;
    for (const auto& [key, value] : rep.replay.items())
        members.push_back(key);
    // The comparison includes the order, which is also the order of the members in the written
    // file.
    EXPECT_EQ(members, (std::vector<std::string>{"timestamp", "noteSpeed", "replayGameVer", "songNotes", "sf",
                                                 "sm", "ana", "isDownscroll", "chartPath", "songDiff",
                                                 "songName", "songJudgements"}));
    EXPECT_EQ(json::getString(rep.replay, "songName"), "No Song Found");
    EXPECT_EQ(json::getNumber(rep.replay, "noteSpeed"), 1.5);
    EXPECT_EQ(json::getInt(rep.replay, "sf"), 7);
    EXPECT_EQ(json::getInt(rep.replay, "songDiff"), 1);
    EXPECT_EQ(json::getString(rep.replay, "replayGameVer"), Replay::version);
    EXPECT_EQ(Replay::version, "1.2");
}

} // namespace
