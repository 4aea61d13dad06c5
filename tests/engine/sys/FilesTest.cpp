/*
 * Checks the file layer against a real temporary folder: which names and paths are accepted, what
 * reads, saves, renames and listings do, and how each failure comes back. Failures are return
 * values, with the reason going to the caller's error string or to the log, so the Files fixture
 * records the log while a test runs. The last tests cover the date type, first with a fixed time
 * zone and then with the clock of an installed headless backend. Parts that need POSIX calls are
 * skipped on Windows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "sys/Date.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using sys::File;
using sys::FileSystem;

// Recording covers a whole test, so a test that must know which call wrote a line clears the
// record just before that call.
class Files : public ::testing::Test {
protected:
    void SetUp() override { logging::startRecording(); }
    void TearDown() override { logging::stopRecording(); }
    TempFolder temp;
};

TEST(FileNames, SafeNamesCannotReachOtherFolders) {
    // Dots are refused only when they are the entire name, "." or ".."; inside a longer name they
    // are harmless. Both kinds of slash and the colon are refused on every platform. The last case
    // needs its explicit length of 3: built from the bare literal, the string would end at the NUL
    // and be the acceptable name "a".
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"replay-Dad Battle-time1630861451000.brylReplay", true},
        {".hidden", true},
        {"Song (remix) #2", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", true},
        {"Wait...", true},
        {"Springtime...ogg", true},
        {"../x", false},
        {"..\\x", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystem::isSafeName(c.name), c.safe) << c.name;
}

TEST(FileNames, StaysUnderComparesNormalisedPaths) {
    // Being under the base is strict, so the base itself does not count, with or without a
    // trailing slash. Dot segments are resolved first: "assets/replays/a/../../replays2/x" becomes
    // "assets/replays2/x" and is outside. The comparison goes by whole path components, which is
    // why "assets/replaysX/x" fails although the base is a prefix of its text.
    const struct {
        const char* base;
        const char* path;
        bool under;
    } cases[] = {
        {"assets/replays", "assets/replays/replay-a.brylReplay", true},
        {"assets/replays/", "assets/replays/x/y.json", true},
        {"assets/sm", "assets/sm/./song/../song2/converted.json", true},
        {"assets/replays", "assets/replays", false},
        {"assets/replays", "assets/replays/", false},
        {"assets/replays", "assets/replays/../data/x", false},
        {"assets/replays", "assets/replays/a/../../replays2/x", false},
        {"assets/replays", "assets/replaysX/x", false},
        {"assets/replays", "/etc/passwd", false},
        {"/tmp/base", "/tmp/base/inner", true},
        {"/tmp/base", "/tmp/base/../base/inner", true},
        {"/tmp/base", "/tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystem::staysUnder(c.base, c.path), c.under) << c.base << " | " << c.path;
}

TEST_F(Files, ContentRoundTripsExactly) {
    // The length of 6 keeps the bytes after the NUL. The "\r\n" would change if either side opened
    // the file in text mode on Windows, and 0xff is not valid UTF-8, so any conversion of the text
    // would show as well.
    const std::string binary("a\0b\r\n\xff", 6);
    ASSERT_TRUE(File::saveContent(temp / "bin.dat", binary));
    EXPECT_EQ(File::getContent(temp / "bin.dat"), binary);
    const auto bytes = File::getBytes(temp / "bin.dat");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);

    // An empty file reads as a present but empty string, which callers can tell from the false
    // result of a failed read.
    ASSERT_TRUE(File::saveContent(temp / "empty.txt", ""));
    EXPECT_TRUE(FileSystem::isFile(temp / "empty.txt"));
    EXPECT_EQ(File::getContent(temp / "empty.txt"), "");

    ASSERT_TRUE(File::saveContent(temp / "bin.dat", "short"));
    EXPECT_EQ(File::getContent(temp / "bin.dat"), "short"); // truncated, not overlaid
}

TEST_F(Files, FailuresAreReportedNotThrown) {
    EXPECT_FALSE(File::getContent(temp / "missing.txt"));
    EXPECT_TRUE(logging::recordedContains("missing.txt"));
    // Cleared so that the final check for an empty log counts only the calls that pass an error
    // string.
    logging::clearRecorded();

    std::string error;
    EXPECT_FALSE(File::getBytes(temp.str(), &error)); // a folder
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(File::saveContent(temp / "no/such/folder/x.txt", "x", &error));
    EXPECT_FALSE(File::saveContentAtomic(temp / "no/such/folder/x.txt", "x", &error));
    EXPECT_TRUE(logging::recorded().empty()); // the caller took the reports
}

TEST_F(Files, AtomicSaveReplacesAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(File::saveContentAtomic(temp / "converted.json", "old"));
    ASSERT_TRUE(File::saveContentAtomic(temp / "converted.json", "new text"));
    EXPECT_EQ(File::getContent(temp / "converted.json"), "new text");
    ASSERT_TRUE(File::saveContentAtomic(temp / "converted.json", ""));
    EXPECT_EQ(File::getContent(temp / "converted.json"), "");
    // The listing must hold the target alone: a temporary file left by any of the three saves
    // would appear as a second entry.
    EXPECT_EQ(FileSystem::readDirectory(temp.str()), std::vector<std::string>{"converted.json"});

    // A folder in the target's place makes the save fail and must still be there afterwards.
    ASSERT_TRUE(FileSystem::createDirectory(temp / "folder"));
    EXPECT_FALSE(File::saveContentAtomic(temp / "folder", "x"));
    EXPECT_TRUE(FileSystem::isDirectory(temp / "folder"));
}

TEST_F(Files, ReadsTakeRegularFilesOnlyAndRefuseOversizedOnesWithALogLine) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and devices are POSIX";
#else
    // A FIFO with no writer used to block the read for ever; a device never ended.
    const std::string fifo = temp / "grooba.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {{fifo, "not a regular file"}, {"/dev/zero", "not a regular file"}};
    // Each path is read twice, with an error string and without one, so the reason is checked both
    // in the string and in the log.
    for (const auto& c : cases) {
        logging::clearRecorded();
        std::string error;
        EXPECT_FALSE(File::getContent(c.path, &error)) << c.path;
        EXPECT_FALSE(File::getBytes(c.path)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(logging::recordedContains(c.reason)) << c.path;
    }
#endif
    ASSERT_TRUE(File::saveContent(temp / "big.json", std::string(1001, 'x')));
    logging::clearRecorded();
    std::string error;
    // One byte over the limit is refused. This refusal is expected in the log even though the
    // caller passed an error string, unlike the failures in FailuresAreReportedNotThrown.
    EXPECT_FALSE(File::getContent(temp / "big.json", &error, 1000));
    EXPECT_TRUE(logging::recordedContains("larger than 1000 bytes"));
    // The limit is inclusive: 1001 bytes pass a limit of 1001.
    EXPECT_EQ(File::getContent(temp / "big.json", nullptr, 1001), std::string(1001, 'x'));
    EXPECT_EQ(File::getBytes(temp / "big.json")->size(), 1001u);
    // 16 shifted left by 20 is 16777216 bytes, or 16 MiB.
    EXPECT_GE(File::textLimit, 16ull << 20) << "room for any chart, save or replay of ours";
}

TEST_F(Files, OnlyOurOwnStaleTemporaryFilesOfThatFileAreRemoved) {
    // A stale name is a dot, the target's name, ".tmp-", a number, a dash and a second number,
    // with nothing after it. 4294967295 is the largest unsigned 32-bit value, so the first number
    // has to be accepted up to there.
    const std::vector<std::string> stale = {".grooba.json.tmp-123-0", ".grooba.json.tmp-4294967295-17"};
    // Near misses, for instance a missing or non-numeric second number, an empty first one,
    // another target's name, no leading dot, or a suffix after the numbers. Loosening the match
    // would delete one of these.
    const std::vector<std::string> kept = {
        "grooba.json",         ".grooba.json.tmp-",    ".grooba.json.tmp-12", ".grooba.json.tmp-1-x",
        ".grooba.json.tmp--1", ".other.json.tmp-1-2",  "grooba.json.tmp-1-2", ".grooba.json.tmp-1-2.bak",
        ".grooba.json.tmp-1-", ".grooba.jsonx.tmp-1-2"};
    for (const auto& name : stale)
        ASSERT_TRUE(File::saveContent(temp / name, std::string(100, 'p')));
    for (const auto& name : kept)
        ASSERT_TRUE(File::saveContent(temp / name, "keep"));
    ASSERT_TRUE(FileSystem::createDirectory(temp / ".grooba.json.tmp-5-6")); // a folder is never ours

    // The result counts removed files, so the folder with a matching name adds nothing to the 2.
    EXPECT_EQ(File::removeStaleTemporaries(temp / "grooba.json"), 2);
    for (const auto& name : stale)
        EXPECT_FALSE(FileSystem::exists(temp / name)) << name;
    for (const auto& name : kept)
        EXPECT_EQ(File::getContent(temp / name), "keep") << name;
    EXPECT_TRUE(FileSystem::isDirectory(temp / ".grooba.json.tmp-5-6"));
    EXPECT_EQ(File::removeStaleTemporaries(temp / "missing-folder/grooba.json"), 0);
}

TEST_F(Files, RenameNeverReplacesAnExistingTarget) {
    ASSERT_TRUE(File::saveContent(temp / "a.offset", "A"));
    ASSERT_TRUE(File::saveContent(temp / "b.offset", "B"));
    // POSIX rename() would silently replace b.offset, so both contents are read back to show that
    // neither file was touched.
    EXPECT_FALSE(FileSystem::rename(temp / "a.offset", temp / "b.offset"));
    EXPECT_EQ(File::getContent(temp / "a.offset"), "A");
    EXPECT_EQ(File::getContent(temp / "b.offset"), "B");

    EXPECT_TRUE(FileSystem::rename(temp / "a.offset", temp / "c.offset"));
    EXPECT_FALSE(FileSystem::exists(temp / "a.offset"));
    EXPECT_EQ(File::getContent(temp / "c.offset"), "A");
    EXPECT_FALSE(FileSystem::rename(temp / "a.offset", temp / "d.offset")); // source gone

    // A folder onto an empty folder would be allowed by the system call; not here.
    ASSERT_TRUE(FileSystem::createDirectory(temp / "chart/inner"));
    ASSERT_TRUE(FileSystem::createDirectory(temp / "empty"));
    EXPECT_FALSE(FileSystem::rename(temp / "chart", temp / "empty"));
    EXPECT_TRUE(FileSystem::isDirectory(temp / "chart/inner"));
    EXPECT_TRUE(FileSystem::rename(temp / "chart", temp / "chart2"));
    EXPECT_TRUE(FileSystem::isDirectory(temp / "chart2/inner"));
}

TEST_F(Files, FoldersAreCreatedAndListedInByteOrder) {
    ASSERT_TRUE(FileSystem::createDirectory(temp / "sm/deep/er"));
    // Creating a folder that exists counts as success, so callers need not check first.
    EXPECT_TRUE(FileSystem::createDirectory(temp / "sm/deep/er")); // already there
    for (const char* name : {"b", "B", "a", "_x", "Z", "10", "9"})
        ASSERT_TRUE(File::saveContent(temp / (std::string("sm/") + name), ""));
    // Names sort by byte value: digits, then capitals, then the underscore (0x5f), then small
    // letters. "10" comes before "9" because '1' is less than '9'; the numbers are not compared as
    // numbers. The subfolder is listed among the files, by its bare name.
    const std::vector<std::string> expected = {"10", "9", "B", "Z", "_x", "a", "b", "deep"};
    EXPECT_EQ(FileSystem::readDirectory(temp / "sm"), expected);

    EXPECT_TRUE(FileSystem::readDirectory(temp / "missing").empty());
    EXPECT_TRUE(logging::recordedContains("missing"));
    ASSERT_TRUE(File::saveContent(temp / "plain", ""));
    // A plain file cannot serve as a parent folder, and the failed attempt must leave it a file.
    EXPECT_FALSE(FileSystem::createDirectory(temp / "plain/sub"));
    EXPECT_FALSE(FileSystem::isDirectory(temp / "plain"));
    EXPECT_TRUE(FileSystem::isFile(temp / "plain"));
}

TEST_F(Files, CaseInsensitiveLookupPrefersTheExactName) {
    ASSERT_TRUE(FileSystem::createDirectory(temp / "Song Folder/Sub"));
    ASSERT_TRUE(File::saveContent(temp / "Song Folder/Sub/Chart.SM", "x"));
    // Both spellings have to exist side by side, which takes a file system that tells case apart.
    ASSERT_TRUE(File::saveContent(temp / "Song Folder/Sub/chart.sm", "y"));
    EXPECT_EQ(FileSystem::findIgnoringCase(temp.str(), "song folder/sub/chart.sm"),
              temp / "Song Folder/Sub/chart.sm");
    // No entry has this exact spelling and both files match without regard to case; the one
    // expected is Chart.SM, which is first in byte order.
    EXPECT_EQ(FileSystem::findIgnoringCase(temp.str(), "SONG FOLDER/SUB/CHART.SM"),
              temp / "Song Folder/Sub/Chart.SM");
    EXPECT_FALSE(FileSystem::findIgnoringCase(temp.str(), "song folder/other.sm"));
    // The lookup fails when a component before the last is a file.
    EXPECT_FALSE(FileSystem::findIgnoringCase(temp.str(), "song folder/sub/chart.sm/x"));
    EXPECT_FALSE(FileSystem::findIgnoringCase(temp / "Song Folder/Sub", "../../x"));
}

TEST(WorkingDirectory, PathEndsInASlash) {
    const std::string cwd = FileSystem::cwdPath();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd.back(), '/');
    EXPECT_TRUE(FileSystem::isDirectory(cwd));
}

TEST(Clock, LocalTimeFieldsAndFormat) {
#ifdef _WIN32
    GTEST_SKIP() << "sets TZ the POSIX way";
#else
    ScopedEnv tz("TZ", "UTC");
    // The C library takes up the changed TZ here, before any local time is worked out.
    tzset();
    const sys::Date d = sys::Date::fromTime(1630861451000.0); // 2021-09-05 17:04:11 UTC, a Sunday
    EXPECT_EQ(d.format("%Y-%m-%d %H:%M:%S"), "2021-09-05 17:04:11");
    // Days of the week count from 0 for Sunday and months from 0 for January, so September is 8;
    // getDate is the day of the month and counts from 1.
    EXPECT_EQ(d.getDay(), 0);
    EXPECT_EQ(d.getFullYear(), 2021);
    EXPECT_EQ(d.getMonth(), 8);
    EXPECT_EQ(d.getDate(), 5);
    // 86400000 ms is one day, which turns Sunday into Monday.
    EXPECT_EQ(sys::Date::fromTime(1630861451000.0 + 86400000.0).getDay(), 1);
    // Times before 1970 are negative and still convert: -1000 ms is the last second of 1969.
    EXPECT_EQ(sys::Date::fromTime(-1000.0).format("%Y-%m-%d %H:%M:%S"), "1969-12-31 23:59:59");
    EXPECT_EQ(d.format(""), "");
#endif
}

TEST(Clock, NowFollowsTheInstalledBackend) {
    // The first half reads the system clock, which now() uses only while no backend is installed.
    if (backend::installed()) GTEST_SKIP() << "a backend is already installed";
    const double before = sys::Date::now().getTime();
    EXPECT_GT(before, 1.6e12); // the system clock, in ms

    auto headless = std::make_unique<backend::HeadlessBackend>();
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference holds until uninstall().
    backend::HeadlessBackend& clock = *headless;
    backend::install(std::move(headless));
    clock.advance(1.5);
    EXPECT_EQ(sys::Date::now().getTime(), static_cast<double>(clock.fakeEpochStartMs + 1500));
    backend::uninstall();
}

} // namespace
