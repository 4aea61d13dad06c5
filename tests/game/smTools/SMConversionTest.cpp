/*
 * Turns small StepMania charts into the game's chart JSON and checks the sections, note times,
 * holds and events that come out. Most tests build the text with smText and pass it to convert,
 * which parses it into an SMFile, writes the chart into a temporary folder and loads the returned
 * text through Song. Expected times follow from the tempo: at 120 BPM a beat lasts 500 ms and a
 * measure of four beats 2000 ms. A measure with rows gives two sections, an empty one and then one
 * for notes, which is why the notes are looked up at odd indexes in the short charts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../engine/TempFolder.h"
#include "../ConductorScope.h"
#include "Paths.h"
#include "Song.h"
#include "core/Json.h"
#include "core/Strings.h"
#include "smTools/SMFile.h"
#include "support/HeadlessScope.h"
#include "sys/File.h"

using smTools::SMFile;

namespace {

// The tempo argument carries the remaining header lines, such as the offset and the BPM list. The
// body holds the rows and must bring its own closing semicolon line.
std::string smText(const std::string& tempo, const std::string& body,
                   const std::string& type = "dance-single:") {
    return "#TITLE:Conv;\n#MUSIC:conv.ogg;\n" + tempo + "\n\n//----\n#NOTES:\n     " + type +
           "\n     :\n     Beginner:\n     1:\n     0,0,0,0,0:\n" + body;
}

struct StepManiaConversion : ::testing::Test {
    ConductorScope clock;
    TempFolder folder;
    HeadlessScope headless;

    // Converts, checks the written file matches the returned text, and reads the chart back as the
    // game does.
    json::Value convert(SMFile& file) {
        const std::string out = folder / "converted.json";
        const std::string text = file.convertToGRB(out);
        // The function returns a value, so it can only use EXPECT; a mismatch is reported and the
        // returned text is still loaded.
        EXPECT_EQ(sys::File::getContent(out), text);
        return Song::loadFromJsonRAW(text);
    }
    // For charts that must be accepted. A test of a rejected file has to build the SMFile itself
    // and use the other overload.
    json::Value convert(const std::string& smTextValue) {
        SMFile file(strings::split(smTextValue, "\n"));
        EXPECT_TRUE(file.isValid);
        return convert(file);
    }
};

// Writes the notes as text for a one-line comparison. Each note is its time in ms, its lane and
// its hold length in ms, with 0 for a tap.
std::string notesOf(const json::Value& section) { return json::write(section["sectionNotes"]); }

TEST_F(StepManiaConversion, OneMeasureGivesAnEmptySectionThenItsNotes) {
    const json::Value song =
        convert(smText("#OFFSET:0;\n#BPMS:0.000=120.000;", "1000\n0100\n0010\n0001\n;\n"));
    ASSERT_EQ(song["notes"].size(), 2u);
    EXPECT_EQ(notesOf(song["notes"][0]), "[]");
    // Four rows share four beats, so they stand one beat apart: 0, 500, 1000 and 1500 ms.
    EXPECT_EQ(notesOf(song["notes"][1]), "[[0,0,0],[500,1,0],[1000,2,0],[1500,3,0]]");
    EXPECT_EQ(song["notes"][0]["mustHitSection"], true);
    EXPECT_EQ(song["notes"][1]["mustHitSection"], true);
    EXPECT_EQ(song["notes"][0]["startTime"], 0);
    EXPECT_EQ(song["notes"][0]["endTime"], 2000);
    EXPECT_EQ(song["notes"][1]["startTime"], 2000);
    // A section ends where the next one starts, so the last has no end time.
    EXPECT_TRUE(song["notes"][1]["endTime"].is_null());

    EXPECT_EQ(song["song"], "Conv");
    EXPECT_EQ(song["bpm"], 120);
    EXPECT_EQ(song["player1"], "bf");
    EXPECT_EQ(song["player2"], "gf");
    EXPECT_EQ(song["gfVersion"], "gf");
    EXPECT_EQ(song["noteStyle"], "normal");
    EXPECT_EQ(song["stage"], "stage");
    EXPECT_TRUE(song["speed"].is_number_float());
    EXPECT_FALSE(song.contains("chartVersion"));
    // The event is named after the beat of its tempo entry, here 0, followed by SM.
    EXPECT_EQ(json::write(song["eventObjects"]),
              R"([{"name":"0SM","position":0,"value":120,"type":"BPM Change"}])");
    for (const char* key : {"lengthInSteps", "altAnim", "typeOfSection", "bpm", "changeBPM"})
        EXPECT_TRUE(song["notes"][1].contains(key)) << key;
}

TEST_F(StepManiaConversion, TheFixtureWithHoldsRollsMinesATempoChangeAndAnEmptyMeasure) {
    SMFile file = SMFile::loadFile("tests/fixtures/sm/single.sm");
    ASSERT_TRUE(file.isValid);
    const json::Value song = convert(file);
    const json::Value& notes = song["notes"];
    // Measures 1, 3 and 4 give an empty section and a note section each; the empty measure 2 gives one.
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(notesOf(notes[1]), "[[0,0,0],[500,1,0],[1000,2,0],[1500,3,0]]");
    // By index: measure 1 gives 0 and 1, measure 2 gives 2, measure 3 gives 3 and 4, measure 4
    // gives 5 and 6. That leaves notes only in 1, 4 and 6.
    for (size_t i : {0u, 2u, 3u, 5u})
        EXPECT_EQ(notesOf(notes[i]), "[]") << i;
    // From beat 8 the tempo is 60: beat 10 (the tap beside a mine, L and F) is at 6000 ms.
    EXPECT_EQ(notesOf(notes[4]), "[[6000,0,0]]");
    // The roll (column 1, from beat 9) and the hold (column 2, from beat 8) end at beat 12.
    EXPECT_EQ(notesOf(notes[6]), "[[5000,1,3000],[4000,2,4000]]");
    // The last row's hold end has no head: skipped.
    EXPECT_TRUE(logging::recordedContains("has no hold head; skipped"));

    // Sections are timed at four beats each, whatever the measures.
    const double starts[] = {0, 2000, 4000, 8000, 12000, 16000, 20000};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(notes[i]["startTime"].get<double>(), starts[i]) << i;
        // The section's own bpm stays at the song's first tempo; the change at beat 8 is carried
        // by the event list.
        EXPECT_DOUBLE_EQ(notes[i]["bpm"].get<double>(), 120) << i;
        if (i < 6) {
            EXPECT_DOUBLE_EQ(notes[i]["endTime"].get<double>(), starts[i + 1]) << i;
        }
    }
    EXPECT_EQ(song["eventObjects"].size(), 2u);
    EXPECT_EQ(song["eventObjects"][1]["name"], "8SM");
}

TEST_F(StepManiaConversion, ADoubleChartGivesBothSidesTheirLanes) {
    SMFile file = SMFile::loadFile("tests/fixtures/sm/double.sm");
    ASSERT_TRUE(file.isDouble);
    const json::Value song = convert(file);
    ASSERT_EQ(song["notes"].size(), 2u);
    EXPECT_EQ(song["notes"][1]["mustHitSection"], false);
    // Lanes run up to 7 here, against 0 to 3 in a single chart. The last note is a hold from 500
    // ms that lasts 1000 ms.
    EXPECT_EQ(notesOf(song["notes"][1]), "[[0,0,0],[0,7,0],[500,5,1000]]");
}

TEST_F(StepManiaConversion, RowsFollowTheRowCountAndTheOffset) {
    // Three rows over four beats stand 4/3 of a beat apart, and at two beats a second that is
    // about 666.67 ms. The comparison is of written text, so a different order of the divisions
    // could change the last digit and fail it.
    json::Value three = convert(smText("#OFFSET:0;\n#BPMS:0=120;", "1000\n1000\n1000\n;\n"));
    EXPECT_EQ(json::write(three["notes"][1]["sectionNotes"]),
              json::write(json::Value::array({json::Value::array({0, 0, 0}),
                                              json::Value::array({4.0 / 3 / 2 * 1000, 0, 0}),
                                              json::Value::array({8.0 / 3 / 2 * 1000, 0, 0})})));
    struct Case {
        const char* offset;
        double tapOnBeatOne;
    };
    // The offset is in seconds and is taken away from the time: beat 1 at 500 ms moves to 400 with
    // 0.100 and to 600 with -0.100.
    for (const Case& c : {Case{"#OFFSET:0.100;", 400}, Case{"#OFFSET:-0.100;", 600}}) {
        json::Value song =
            convert(smText(std::string(c.offset) + "\n#BPMS:0=120;", "0000\n1000\n0000\n0000\n;\n"));
        EXPECT_DOUBLE_EQ(song["notes"][1]["sectionNotes"][0][0].get<double>(), c.tapOnBeatOne) << c.offset;
    }
}

TEST_F(StepManiaConversion, AHoldAcrossMeasuresSitsWhereItEnds) {
    // 2 opens a hold and 4 a roll; both must come out the same.
    for (const char* head : {"2", "4"}) {
        const std::string body =
            std::string("0000\n0000\n0") + head + "00\n0000\n,\n0000\n0300\n0000\n0000\n;\n";
        json::Value song = convert(smText("#OFFSET:0;\n#BPMS:0=120;", body));
        ASSERT_EQ(song["notes"].size(), 4u);
        EXPECT_EQ(notesOf(song["notes"][1]), "[]");
        // The head is at beat 2, 1000 ms, and the end in the second row of the next measure, beat
        // 5 or 2500 ms. The note keeps the head's time with a length of 1500, but is stored in the
        // section of the measure that closes it.
        EXPECT_EQ(notesOf(song["notes"][3]), "[[1000,1,1500]]") << head;
    }
}

TEST_F(StepManiaConversion, RowsBeforeTheFirstTempoAreTimedByItsTempoRunBackwards) {
    json::Value song = convert(smText("#OFFSET:0;\n#BPMS:4=120;", "1000\n0000\n0000\n0000\n,\n1000\n;\n"));
    // The first tempo starts at beat 4, which is time 0. Beat 0 lies four beats of 500 ms earlier,
    // so negative times are valid in a chart.
    EXPECT_DOUBLE_EQ(song["notes"][1]["sectionNotes"][0][0].get<double>(), -2000);
    EXPECT_DOUBLE_EQ(song["notes"][0]["startTime"].get<double>(), -2000);
    EXPECT_DOUBLE_EQ(song["notes"][3]["sectionNotes"][0][0].get<double>(), 0);
}

TEST_F(StepManiaConversion, HoldEndsWithoutAHeadAndColumnsPastTheLanesAreSkipped) {
    // The second row has six columns. Its first is a normal tap at beat 1, and the two extra ones
    // are counted in a single log line.
    json::Value song = convert(smText("#OFFSET:0;\n#BPMS:0=120;", "3000\n100011\n0000\n0000\n;\n"));
    EXPECT_EQ(notesOf(song["notes"][1]), "[[500,0,0]]");
    EXPECT_TRUE(logging::recordedContains("a hold end in column 0 at beat 0 has no hold head; skipped"));
    EXPECT_TRUE(logging::recordedContains("ignored 2 notes past column 4"));
}

TEST_F(StepManiaConversion, ARejectedFileStillGivesAChartWithNoSectionsOrEvents) {
    // The second notes tag counts as a second difficulty, which is what gets the file rejected.
    SMFile file(strings::split(smText("#BPMS:0=120;", "1000\n;\n#NOTES:\n"), "\n"));
    ASSERT_FALSE(file.isValid);
    const json::Value song = convert(file);
    EXPECT_EQ(json::write(song["notes"]), "[]");
    EXPECT_EQ(json::write(song["eventObjects"]), "[]");
}

TEST_F(StepManiaConversion, TheTitleIsTheSongNameAndItsFoldersStayOnePlainName) {
    SMFile file(strings::split("#TITLE:../../Up/Out\\Here;\n#MUSIC:x.ogg;\n#BPMS:0=120;\n\n//--\n#NOTES:\n"
                               "     dance-single:\n     :\n     a:\n     1:\n     0:\n1000\n;\n",
                               "\n"));
    ASSERT_TRUE(file.isValid);
    EXPECT_EQ(file.header.TITLE, "../../Up/Out\\Here");
    const json::Value song = convert(file);
    EXPECT_EQ(song["song"], "../../Up/Out\\Here");
    // Every folder of the song comes from the one song-name rule.
    const std::string name = song["song"].get<std::string>();
    // Slashes and the backslash become dashes and capitals become small letters. Without this, a
    // title with ".." parts could lead the song's paths out of their folder.
    EXPECT_EQ(Paths::songFolder(name), "..-..-up-out-here");
    EXPECT_EQ(Paths::inst(name), "songs:assets/songs/..-..-up-out-here/Inst.ogg");
    EXPECT_EQ(Paths::chart(name, name), "assets/data/..-..-up-out-here/..-..-up-out-here.json");
}

TEST_F(StepManiaConversion, AFailedWriteIsLoggedAndTheChartTextIsStillReturned) {
    SMFile file = SMFile::loadFile("tests/fixtures/sm/double.sm");
    // The folder in this path does not exist, so the file cannot be opened for writing.
    const std::string text = file.convertToGRB(folder / "no such folder/converted.json");
    EXPECT_TRUE(logging::recordedContains("could not write the converted chart"));
    EXPECT_EQ(Song::loadFromJsonRAW(text)["song"], "Double Fixture");
}

} // namespace
