/*
 * Checks the StepMania reader: which files it accepts, which alert a rejected one raises, and how
 * header, tempo list and rows come out. Each test splits a text into lines, or loads a fixture
 * file, and gives it to SMFile, which does its checks while it is being built. Results then show
 * in three places: the SMFile, the alerts and log kept for the test, and the static list
 * TimingStruct::AllTimings. That list belongs to no single file and each read replaces it, so
 * tests look at it before they read another one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../ConductorScope.h"
#include "TimingStruct.h"
#include "core/Strings.h"
#include "smTools/SMFile.h"
#include "support/HeadlessScope.h"

using smTools::SMFile;
using smTools::SMHeader;

namespace {

// Splits at the newline only, so a carriage return would stay at the end of its line.
std::vector<std::string> lines(const std::string& text) { return strings::split(text, "\n"); }

// A file with the usual head: the header, a blank line, the "//" line and the six lines of the notes head.
std::string smText(const std::string& header, const std::string& body = "1000\n0100\n;\n",
                   const std::string& type = "     dance-single:") {
    return header + "\n\n//---------------dance-single - ----------------\n#NOTES:\n" + type +
           "\n     :\n     Beginner:\n     1:\n     0.000,0.000,0.000,0.000,0.000:\n" + body;
}

// Passes every header check, so a case that uses it can fail only through its notes part.
const std::string goodHeader = "#TITLE:Song;\n#MUSIC:song.ogg;\n#OFFSET:0;\n#BPMS:0=120;";

struct StepManiaReader : ::testing::Test {
    ConductorScope clock;
    HeadlessScope be;

    // The message is compared only as far as the given text, so callers can pass its beginning;
    // the title must match in full.
    void expectRejected(const SMFile& file, const std::string& message, const std::string& title,
                        const std::string& what) {
        EXPECT_FALSE(file.isValid) << what;
        EXPECT_TRUE(file.measures.empty()) << what;
        // Guards the index below: with no alert there would be no first element. It also catches a
        // file that raises two alerts for one fault.
        ASSERT_EQ(be->alerts().size(), 1u) << what;
        EXPECT_EQ(be->alerts()[0].message.substr(0, message.size()), message) << what;
        EXPECT_EQ(be->alerts()[0].title, title) << what;
        // Alerts add up over the test, so without this the next case in a loop would find two.
        be->clearAlerts();
    }
};

TEST_F(StepManiaReader, AGoodFilePassesEveryCheckWithoutAnAlert) {
    SMFile file = SMFile::loadFile("tests/fixtures/sm/single.sm");
    EXPECT_TRUE(file.isValid);
    EXPECT_FALSE(file.isDouble);
    EXPECT_TRUE(be->alerts().empty());
    EXPECT_EQ(file.header.TITLE, "Fixture Song");
    EXPECT_EQ(file.header.ARTIST, "tests");
    EXPECT_EQ(file.header.MUSIC, "Fixture_Song.ogg");
    ASSERT_EQ(file.measures.size(), 4u);
    EXPECT_EQ(file.measures[0]._measure, (std::vector<std::string>{"1000", "0100", "0010", "0001"}));
    // A measure with no rows is kept as an empty entry, so that the later ones stay at their right
    // beats.
    EXPECT_TRUE(file.measures[1]._measure.empty());
    // Each character becomes a note entry, zeros included: 4 rows of 4 give 16. Index 5 is 1 * 4 +
    // 1, the second column of the second row.
    EXPECT_EQ(file.measures[0].notes.size(), 16u);
    EXPECT_EQ(file.measures[0].notes[5].data, "1");
    EXPECT_EQ(file.measures[0].notes[5].lane, 1);
    EXPECT_TRUE(logging::recordedContains("4 Measures"));
}

TEST_F(StepManiaReader, EachBrokenFileIsRejectedWithItsAlert) {
    const std::string title = "SM File loading (Song)";
    // Just the first line of the message; what follows it is not compared in the cases that use
    // this.
    const std::string failure = "Failure to load file.\n";
    struct Case {
        std::string text;
        std::string message;
        std::string title;
    };
    // A tempo that is not a number rejects the whole file, even after a good entry. A number of
    // zero or less rejects it only when no usable entry is left. Files that are too short get the
    // title without the song name, although their header may hold one.
    const std::vector<Case> cases = {
        {smText(goodHeader, "1000\n;\n#NOTES:\n"), "The chart must only have 1 difficulty, this one has 2",
         title},
        {smText("#TITLE:Song;\n#MUSIC:song.mp3;\n#BPMS:0=120;"), "The music MUST be an OGG File", title},
        {smText(goodHeader, "1000\n;\n", "     pump-single:"), "The file you are loading is neither", title},
        // The music must sit in the song's own folder.
        {smText("#TITLE:Song;\n#MUSIC:../other/song.ogg;\n#BPMS:0=120;"), "The music must be a file", title},
        {smText("#TITLE:Song;\n#MUSIC:sub/song.ogg;\n#BPMS:0=120;"), "The music must be a file", title},
        {smText("#TITLE:Song;\n#MUSIC:/home/song.ogg;\n#BPMS:0=120;"), "The music must be a file", title},
        {smText("#TITLE:Song;\n#MUSIC:..\\song.ogg;\n#BPMS:0=120;"), "The music must be a file", title},
        // Tempi that cannot time the chart.
        {smText("#TITLE:Song;\n#MUSIC:song.ogg;"), "The BPMS property must", title},
        {smText("#TITLE:Song;\n#MUSIC:song.ogg;\n#BPMS:;"), "The BPMS property must", title},
        {smText("#TITLE:Song;\n#MUSIC:song.ogg;\n#BPMS:fast;"), "The BPMS property must", title},
        {smText("#TITLE:Song;\n#MUSIC:song.ogg;\n#BPMS:0=120,8=abc;"), "The BPMS property must", title},
        {smText("#TITLE:Song;\n#MUSIC:song.ogg;\n#BPMS:0=0;"), "The BPMS property must", title},
        {smText("#TITLE:Song;\n#MUSIC:song.ogg;\n#BPMS:0=-120,4=0;"), "The BPMS property must", title},
        // The type is checked before the length, so a short chart of another type is told so.
        {goodHeader + "\n\n//----\n#NOTES:\n     pump-single:", "The file you are loading is neither", title},
        // Files too short for their parts.
        {"", failure, "SM File loading"},
        {goodHeader + "\n\n#NOTES:\n     dance-single:\n1000\n;\n", failure, "SM File loading"},
        {goodHeader + "\n\n//----\n#NOTES:\n     dance-single:\n     :\n     Beginner:\n", failure,
         "SM File loading"},
        {goodHeader + "\n\n//----\n", failure, "SM File loading"},
    };
    for (const Case& c : cases) {
        SMFile file(lines(c.text));
        expectRejected(file, c.message, c.title, c.text);
    }
}

TEST_F(StepManiaReader, UnusableTempiAreSkippedWithALogLineWhileOneUsableTempoRemains) {
    // Each list mixes usable and unusable entries and names the beats that must survive: in the
    // first, the entries at 8 and 16 are dropped, leaving 0 and 32.
    struct Case {
        const char* bpms;
        std::vector<double> segmentBeats;
    } cases[] = {
        {"0=120,8=0,16=-5,32=60", {0, 32}},
        {"0=-1,4=120", {4}},
        {"0=0,4=150,", {4}},
    };
    for (const auto& c : cases) {
        // Otherwise the line logged by an earlier case would satisfy the check for this one.
        logging::clearRecorded();
        SMFile file(lines(smText(std::string("#TITLE:T;\n#MUSIC:t.ogg;\n#BPMS:") + c.bpms + ";")));
        EXPECT_TRUE(file.isValid) << c.bpms;
        EXPECT_TRUE(logging::recordedContains("not a positive tempo")) << c.bpms;
        ASSERT_EQ(TimingStruct::AllTimings.size(), c.segmentBeats.size()) << c.bpms;
        // Events and segments must stay in step: an entry that is skipped for one is skipped for
        // the other.
        ASSERT_EQ(file.header.changeEvents.size(), c.segmentBeats.size()) << c.bpms;
        for (size_t i = 0; i < c.segmentBeats.size(); ++i) {
            EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[i].startBeat, c.segmentBeats[i]) << c.bpms;
            EXPECT_GT(TimingStruct::AllTimings[i].bpm, 0) << c.bpms;
        }
    }
    EXPECT_TRUE(be->alerts().empty());
}

TEST_F(StepManiaReader, ACompleteHeadWithNoNoteLinesIsAChartOfNoMeasures) {
    // The file ends with the radar line itself: no row, no closing line.
    std::string text = smText(goodHeader, "");
    // Drops the newline after the last head line, so that the split does not add an empty line
    // behind it.
    text.pop_back();
    SMFile file(lines(text));
    EXPECT_TRUE(file.isValid);
    EXPECT_TRUE(file.measures.empty());
    EXPECT_TRUE(be->alerts().empty());
    EXPECT_TRUE(logging::recordedContains("0 Measures"));
}

TEST_F(StepManiaReader, EveryReadReplacesTheTempoSegmentsEvenOneThatFails) {
    const std::vector<std::string> failing = {
        goodHeader + "\n\n#NOTES:\n     dance-single:\n1000\n;\n", // no "//" line
        "",
        smText("#TITLE:Song;\n#MUSIC:song.mp3;\n#BPMS:0=120;"),
    };
    for (const std::string& text : failing) {
        SMFile good(lines(smText("#TITLE:T;\n#MUSIC:t.ogg;\n#BPMS:0=150,16=75;")));
        // Makes sure the first file did set its two segments; the loop below would pass on an
        // empty list without proving anything.
        ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
        SMFile bad(lines(text));
        EXPECT_FALSE(bad.isValid) << text;
        // A failing file may still set segments of its own, so the list need not be empty. 75
        // occurs only in the good file, which makes it a sure sign of leftovers.
        for (const TimingStruct& t : TimingStruct::AllTimings)
            EXPECT_NE(t.bpm, 75) << "the last file's segments are still in force after: " << text;
        be->clearAlerts();
    }
    SMFile good(lines(smText("#TITLE:T;\n#MUSIC:t.ogg;\n#BPMS:0=150,16=75;")));
    SMFile missing = SMFile::loadFile("tests/fixtures/sm/no such file.sm");
    // A file that cannot be read has no tempo at all, so here the list does have to be empty.
    EXPECT_TRUE(TimingStruct::AllTimings.empty());
}

TEST_F(StepManiaReader, AnEmptyHeaderGivesEmptyFieldsAndFailsTheMusicCheck) {
    // The title stands directly above the "//" line, where a file normally has its blank line, and
    // is not taken as part of the header.
    SMFile file(lines(
        "#TITLE:Song;\n//----\n#NOTES:\n     dance-single:\n     :\n     a:\n     1:\n     0:\n1000\n;"));
    EXPECT_EQ(file.header.TITLE, "");
    EXPECT_EQ(file.header.MUSIC, "");
    // The brackets hold the song's title, which is empty here. The music check fails because an
    // empty name has no OGG ending.
    expectRejected(file, "The music MUST be an OGG File", "SM File loading ()", "empty header");
}

TEST_F(StepManiaReader, AFileThatCannotBeReadIsRejectedWithAnAlert) {
    SMFile file = SMFile::loadFile("tests/fixtures/sm/no such file.sm");
    // The alert names the cause on its second line; whatever follows these words is left out of
    // the comparison.
    expectRejected(file, "Failure to load file.\nCould not read", "SM File loading", "missing file");
}

TEST_F(StepManiaReader, TheTempoListAndOffsetGiveSegmentsAndEvents) {
    SMFile file(
        lines(smText("#TITLE:T;\n#MUSIC:t.ogg;\n#OFFSET:0.050;\n#BPMS:0.000=150.000,32.000=75.000;")));
    ASSERT_TRUE(file.isValid);
    ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
    // These refer into the shared list, so they are good only until another file is read.
    const TimingStruct& a = TimingStruct::AllTimings[0];
    const TimingStruct& b = TimingStruct::AllTimings[1];
    // A positive offset moves the start back by that many seconds. At 150 BPM a beat lasts 0.4 s,
    // so 32 beats take 12.8 s and the next segment starts at -0.05 + 12.8 = 12.75.
    EXPECT_DOUBLE_EQ(a.startTime, -0.05);
    EXPECT_DOUBLE_EQ(a.length, 12.8);
    EXPECT_DOUBLE_EQ(a.endBeat, 32);
    EXPECT_DOUBLE_EQ(b.startTime, 12.75);
    // Four steps to a beat: 32 * 4 = 128.
    EXPECT_EQ(b.startStep, 128);
    EXPECT_DOUBLE_EQ(b.bpm, 75);
    ASSERT_EQ(file.header.changeEvents.size(), 2u);
    EXPECT_EQ(file.header.changeEvents[0].name, "0SM");
    EXPECT_EQ(file.header.changeEvents[1].name, "32SM");
    EXPECT_DOUBLE_EQ(file.header.changeEvents[1].position, 32);
    EXPECT_DOUBLE_EQ(file.header.changeEvents[1].value, 75);
    EXPECT_EQ(file.header.changeEvents[1].type, "BPM Change");
    EXPECT_DOUBLE_EQ(file.header.getBPM(0), 150);
    EXPECT_DOUBLE_EQ(file.header.getBPM(40), 75);
    EXPECT_DOUBLE_EQ(file.header.getBeatFromBPMIndex(1), 32);
    // An index past the last entry gives 0 and no error.
    EXPECT_DOUBLE_EQ(file.header.getBeatFromBPMIndex(2), 0);
    EXPECT_TRUE(logging::recordedContains("2 - BPM CHANGES"));

    SMHeader late({"#BPMS:4=120,31.5=60"});
    // The name uses the rounded beat, 31.5 becoming 32, while the position keeps the exact value.
    // Code that needs the beat must therefore take it from the position.
    EXPECT_EQ(late.changeEvents[1].name, "32SM");
    EXPECT_DOUBLE_EQ(late.changeEvents[1].position, 31.5);
    EXPECT_DOUBLE_EQ(late.getBPM(0), 120); // before every entry: the first entry's tempo
}

TEST_F(StepManiaReader, AMissingOrUnreadableOffsetReadsAsZero) {
    // In turn: no offset tag, an empty one, a word, and a number too large for a double. All must
    // act like an offset of 0 and raise no alert.
    for (const std::string offset : {"", "#OFFSET:;", "#OFFSET:soon;", "#OFFSET:1e999;"}) {
        SMFile file(lines(smText("#TITLE:T;\n#MUSIC:t.ogg;\n" + offset + "\n#BPMS:0=120;")));
        EXPECT_TRUE(file.isValid) << offset;
        ASSERT_EQ(TimingStruct::AllTimings.size(), 1u);
        EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].startTime, 0) << offset;
    }
    EXPECT_TRUE(be->alerts().empty());
}

TEST_F(StepManiaReader, HeaderPiecesTakeTheTextBetweenTheMarks) {
    // The pieces come without their closing semicolons. Line breaks before the mark, unknown tags
    // and a piece with no mark are passed over. The lower-case title comes after the real one, so
    // it would overwrite it if case were ignored.
    SMHeader header({"\r\n#TITLE:My Song", "#OFFSET:-0.025", "#SUBTITLE:Re:Mix", "#STOPS:1=2", "no mark",
                     "#GENRE:first", "#GENRE:second", "#title:lower", "#MUSIC:My Song.OGG"});
    EXPECT_EQ(header.TITLE, "My Song");
    EXPECT_EQ(header.OFFSET, "-0.025");
    // The value ends at the second colon, so the rest of the text is lost.
    EXPECT_EQ(header.SUBTITLE, "Re");
    // When a tag is repeated, the last one wins.
    EXPECT_EQ(header.GENRE, "second");
    // Spaces in the music name become underscores, while the case of the ending stays and still
    // has to pass as OGG.
    EXPECT_EQ(header.MUSIC, "My_Song.OGG");
}

TEST_F(StepManiaReader, CarriageReturnsStayWhereTheLinesPutThem) {
    SMFile file = SMFile::loadFile("tests/fixtures/sm/crlf.sm");
    ASSERT_TRUE(file.isValid);
    // The title runs over two lines in the file. Joining them drops the newline but keeps the
    // carriage return.
    EXPECT_EQ(file.header.TITLE, "Two\rLines");
    EXPECT_EQ(file.header.MUSIC, "crlf.ogg\r");
    EXPECT_EQ(file.header.OFFSET, "0");
    EXPECT_DOUBLE_EQ(file.header.getBPM(0), 150);
    ASSERT_EQ(file.measures.size(), 1u);
    EXPECT_EQ(file.measures[0]._measure[0], "1000\r");
    // The carriage return counts as a fifth character in each row, so four rows give 4 * 5 = 20
    // entries and index 4 is the first row's line ending.
    EXPECT_EQ(file.measures[0].notes.size(), 20u);
    EXPECT_EQ(file.measures[0].notes[4].data, "\r");
}

TEST_F(StepManiaReader, MeasuresCloseAtCommaLinesAndCommentLinesInsideAreRows) {
    // A line that starts with a comma closes the measure even with text after it, and lines after
    // the semicolon are dropped.
    SMFile file(
        lines(smText(goodHeader, "1000\n// a note to myself\n0100\n, // measure 2\n0010\n;\nleft over\n")));
    ASSERT_EQ(file.measures.size(), 2u);
    // The comment line counts as a row. Since rows share the measure's four beats evenly, it also
    // shifts the notes after it.
    EXPECT_EQ(file.measures[0]._measure, (std::vector<std::string>{"1000", "// a note to myself", "0100"}));
    EXPECT_EQ(file.measures[1]._measure, (std::vector<std::string>{"0010"}));
}

TEST_F(StepManiaReader, DoubleChartsAreToldApartByTheirTypeLine) {
    // isDouble is set from the type line, so the same head with a single type would leave it
    // false.
    SMFile file(lines(smText(goodHeader, "10000001\n;\n", "     dance-double:")));
    EXPECT_TRUE(file.isValid);
    EXPECT_TRUE(file.isDouble);
    EXPECT_TRUE(logging::recordedContains("this is dance double"));
}

TEST_F(StepManiaReader, AFileWhoseNameHasSpacesIsReadUnderThatName) {
    // Only the music name in the header has its spaces replaced; the path of the file itself must
    // be used unchanged, or it would not be found.
    SMFile file = SMFile::loadFile("tests/fixtures/sm/Spaced Name.sm");
    EXPECT_TRUE(file.isValid);
    EXPECT_TRUE(be->alerts().empty());
}

// These helpers only build a path, so no fixture is needed. A name that could lead elsewhere,
// through "..", a slash or a drive colon, gives an empty result that the caller has to test before
// use. Spaces and capitals pass unchanged.
TEST(StepManiaPaths, ListedNamesAreUsedAsTheyAreAndMustBePlainNames) {
    EXPECT_EQ(SMFile::pathOf("my song", "My Song.sm"), "assets/sm/my song/My Song.sm");
    EXPECT_EQ(SMFile::convertedPathOf("stepfixture"), "assets/sm/stepfixture/converted.json");
    EXPECT_FALSE(SMFile::pathOf("..", "x.sm"));
    EXPECT_FALSE(SMFile::pathOf("a/b", "x.sm"));
    EXPECT_FALSE(SMFile::pathOf("folder", "../x.sm"));
    EXPECT_FALSE(SMFile::convertedPathOf("C:"));
}

} // namespace
