/*
 * Exercises FlxSave against real files in a temporary folder that MIREFANG_SAVE_DIR points to.
 * bind picks a slot and loads it, set changes the copy in memory, and flush or flushLater brings
 * the file up to date. A second FlxSave or a direct file read then checks what arrived on disk.
 * The first fixture covers loading and immediate writes, the second covers writes handed over for
 * later. Both record the log, because some outcomes are checked through their log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/util/FlxSave.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using json::Value;
using sys::File;
using sys::FileSystem;

class SaveSlot : public ::testing::Test {
protected:
    void SetUp() override { logging::startRecording(); }
    void TearDown() override { logging::stopRecording(); }

    // The path is built from the data folder, then bind's second argument, then its first argument
    // with .json added.
    std::string slotFile() const { return temp / "wrenfield88/grooba.json"; }
    std::string read(const std::string& path) const { return File::getContent(path).value_or("<missing>"); }

    // Must stay declared before saveDir: members are initialised in declaration order, and saveDir
    // takes its value from temp.str().
    TempFolder temp;
    ScopedEnv saveDir{"MIREFANG_SAVE_DIR", temp.str()};
};

TEST_F(SaveSlot, EveryValueKindSurvivesAReload) {
    // Size, quotes, a newline, a tab and a non-ASCII character in one string, so both escaping and
    // long values are put to the test.
    const std::string longText = std::string(300000, 'x') + "\"quoted\"\n\ttabbed ♪ end";
    {
        // This slot lives in its own scope, so it is gone before the second one binds and the
        // values checked below can come from the file alone.
        FlxSave save;
        ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
        EXPECT_EQ(save.path(), slotFile());
        save.set("downscroll", false);
        save.set("ghost", true);
        save.set("frames", 10);
        save.set("big", int64_t{9007199254740993}); // not representable as a double
        save.set("offset", -12.0);                  // a whole Float stays a Float
        save.set("scrollSpeed", 0.1 + 0.2);
        save.set("nothing", nullptr);
        save.set("autosave", longText);
        save.set("binds", Value::array({"A", "S", 3, 2.5, true, nullptr, Value::array({1.0})}));
        save.set("songScores", Value::object({{"bopeebo-hard", 120000}, {"Dad-Battle", 0}, {"fresh", 1.5}}));
        save.set("songNames", Value::object({{"zz", "b"}, {"aa", ""}}));
        ASSERT_TRUE(save.flush());
    }
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    const Value& d = save.data();
    // Keys come back in the order they were first set, not sorted. Eleven keys are set above and
    // ten are listed here, because "nothing" was set to null and so has no entry.
    const std::vector<std::string> expectedOrder = {"downscroll", "ghost",       "frames",   "big",
                                                    "offset",     "scrollSpeed", "autosave", "binds",
                                                    "songScores", "songNames"};
    std::vector<std::string> order;
    for (const auto& item : d.items())
        order.push_back(item.key());
    EXPECT_EQ(order, expectedOrder);

    EXPECT_TRUE(d["downscroll"].is_boolean());
    EXPECT_FALSE(save.getBool("downscroll"));
    EXPECT_TRUE(save.has("downscroll")); // false is not missing
    EXPECT_TRUE(save.getBool("ghost"));
    EXPECT_TRUE(d["frames"].is_number_integer());
    EXPECT_EQ(save.getInt("frames"), 10);
    // A detour through a double would give 9007199254740992, one less.
    EXPECT_EQ(save.getInt("big"), 9007199254740993);
    EXPECT_TRUE(d["offset"].is_number_float());
    EXPECT_EQ(save.getNumber("offset"), -12.0);
    EXPECT_TRUE(d["scrollSpeed"].is_number_float());
    // The sum is 0.30000000000000004 as a double, so this exact comparison fails if the file holds
    // too few digits.
    EXPECT_EQ(save.getNumber("scrollSpeed"), 0.1 + 0.2);
    EXPECT_FALSE(d.contains("nothing"));
    EXPECT_EQ(save.getString("autosave"), longText);
    // A null inside an array keeps its place, unlike a null passed to set, which removes the key.
    EXPECT_TRUE(
        json::sameValue(d["binds"], Value::array({"A", "S", 3, 2.5, true, nullptr, Value::array({1.0})})));
    EXPECT_TRUE(json::sameValue(
        d["songScores"], Value::object({{"bopeebo-hard", 120000}, {"Dad-Battle", 0}, {"fresh", 1.5}})));
    EXPECT_TRUE(d["songScores"]["Dad-Battle"].is_number_integer());
    // Nested objects keep insertion order as well; sorted keys would put "aa" first.
    EXPECT_EQ(d["songNames"].begin().key(), "zz");
}

// getInt gives its fallback, 0 unless named, both for an absent key and for a value that is not a
// number. getNumber returns an empty optional in those cases, so its caller can tell a stored 0
// from no value.
TEST_F(SaveSlot, ReadersSayWhatMissingMeans) {
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    save.set("fpsCap", 144.0);
    save.set("name", "bf");
    // A default Value is null, so this stores nothing and has() answers false below.
    save.set("flag", Value());
    EXPECT_EQ(save.getInt("frames"), 0);
    EXPECT_EQ(save.getInt("frames", 10), 10);
    EXPECT_EQ(save.getInt("name", 3), 3);
    EXPECT_EQ(save.getInt("fpsCap"), 144);
    EXPECT_FALSE(save.getNumber("missing").has_value());
    EXPECT_FALSE(save.getNumber("name").has_value());
    EXPECT_EQ(save.getNumber("fpsCap"), 144.0);
    EXPECT_FALSE(save.getBool("flag"));
    EXPECT_FALSE(save.has("flag"));
    EXPECT_EQ(save.getString("missing", "dad"), "dad");
    EXPECT_TRUE(save.get("missing").is_null());

    save.set("name", nullptr); // null erases
    EXPECT_FALSE(save.data().contains("name"));
}

TEST_F(SaveSlot, FlushWritesOnlyWhenSomethingChanged) {
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    // True here means that nothing is left unwritten, not that a file was made.
    EXPECT_TRUE(save.flush());
    EXPECT_FALSE(FileSystem::exists(slotFile())); // nothing to write yet

    save.set("offset", 1.0);
    ASSERT_TRUE(save.flush());
    ASSERT_TRUE(FileSystem::exists(slotFile()));

    // Replace the file behind the slot's back: a flush that writes would overwrite the marker.
    const std::string marker = "{\"marker\": 1}";
    ASSERT_TRUE(File::saveContent(slotFile(), marker));
    EXPECT_TRUE(save.flush());
    // Setting an equal value of the same kind does not count as a change, so the flush below
    // leaves the marker alone.
    save.set("offset", 1.0); // same kind, same value
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(read(slotFile()), marker);

    save.set("offset", 1); // an Int is a change from a Float
    EXPECT_TRUE(save.flush());
    EXPECT_NE(read(slotFile()), marker);

    ASSERT_TRUE(File::saveContent(slotFile(), marker));
    save.set("missingKey", nullptr); // erasing what is not there changes nothing
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(read(slotFile()), marker);

    // This edit goes around set, which is where other changes are noticed, yet the next flush must
    // still write it.
    save.mutableData()["edited"] = "in place";
    EXPECT_TRUE(save.flush());
    EXPECT_NE(read(slotFile()).find("in place"), std::string::npos);

    // The atomic write leaves no temporary files behind.
    EXPECT_EQ(FileSystem::readDirectory(temp / "wrenfield88"), std::vector<std::string>{"grooba.json"});
}

TEST_F(SaveSlot, RebindingWritesWhatTheOldSlotHadPending) {
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    save.set("fpsCap", 120);
    // No flush is called for the first slot: bind itself writes the pending 120 before the object
    // moves on to the new slot, whose data starts empty.
    ASSERT_TRUE(save.bind("other", "wrenfield88"));
    EXPECT_TRUE(save.data().empty());
    FlxSave reader;
    ASSERT_TRUE(reader.bind("grooba", "wrenfield88"));
    EXPECT_EQ(reader.getInt("fpsCap"), 120);
}

TEST_F(SaveSlot, DamagedFileIsKeptAsideAndLogged) {
    ASSERT_TRUE(FileSystem::createDirectory(temp / "wrenfield88"));
    // The text stops in the middle of a word, so it cannot be parsed. bind still succeeds, with
    // empty data, and the damaged bytes stay readable under a new name.
    ASSERT_TRUE(File::saveContent(slotFile(), "{\"downscroll\": tru"));
    {
        FlxSave save;
        ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
        EXPECT_TRUE(save.data().empty());
        EXPECT_TRUE(logging::recordedContains("kept as " + slotFile() + ".corrupt-1"));
        EXPECT_EQ(read(slotFile() + ".corrupt-1"), "{\"downscroll\": tru");
        save.set("downscroll", true);
        ASSERT_TRUE(save.flush());
    }
    // A second damaged file never overwrites the first one kept aside; a non-object top level counts too.
    ASSERT_TRUE(File::saveContent(slotFile(), "[1, 2]"));
    FlxSave save;
    // With .corrupt-1 already taken, the file is kept under the next number, 2. The text is valid
    // JSON, but a slot needs an object at the top.
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    EXPECT_TRUE(save.data().empty());
    EXPECT_EQ(read(slotFile() + ".corrupt-1"), "{\"downscroll\": tru");
    EXPECT_EQ(read(slotFile() + ".corrupt-2"), "[1, 2]");
    // The damaged file was moved, not copied, so the slot's own path stays empty until something
    // is flushed.
    EXPECT_FALSE(FileSystem::exists(slotFile()));
}

TEST_F(SaveSlot, BindingRemovesWhatInterruptedFlushesLeftAndAHostileFileCannotHangIt) {
    ASSERT_TRUE(FileSystem::createDirectory(temp / "wrenfield88"));
    ASSERT_TRUE(File::saveContent(slotFile(), "{\"fps\": true}"));
    // What a flush killed between writing and renaming leaves beside the slot.
    ASSERT_TRUE(File::saveContent(temp / "wrenfield88/.grooba.json.tmp-99-3", std::string(4096, '{')));
    ASSERT_TRUE(File::saveContent(temp / "wrenfield88/notes.txt", "the player's own"));
    {
        FlxSave save;
        ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
        EXPECT_EQ(save.getBool("fps"), true);
    }
    // The leftover temporary file is gone while notes.txt stays, so the clean-up has to go by the
    // slot's temporary names and not sweep the folder.
    EXPECT_EQ(FileSystem::readDirectory(temp / "wrenfield88"),
              (std::vector<std::string>{"grooba.json", "notes.txt"}));

#ifndef _WIN32
    // A FIFO at the save path: start-up goes on with an empty slot that is never written over it.
    ASSERT_TRUE(FileSystem::deleteFile(slotFile()));
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so bind
    // has to look at the kind of file before it reads.
    ASSERT_EQ(::mkfifo(slotFile().c_str(), 0600), 0);
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    EXPECT_TRUE(save.data().empty());
    EXPECT_TRUE(logging::recordedContains("not a regular file"));
    save.set("fps", true);
    // The value stays in memory and flush reports failure. Renaming a finished file onto this path
    // would replace the FIFO with a regular file, which the next check rules out.
    EXPECT_FALSE(save.flush());
    EXPECT_FALSE(FileSystem::isFile(slotFile()));
#endif
}

// The four pairs are a name that climbs out of its folder, a folder with a separator in it, an
// empty name and a folder that is the parent itself.
TEST_F(SaveSlot, UnsafeNamesAreRefused) {
    for (const auto& [name, folder] : std::vector<std::pair<std::string, std::string>>{
             {"../grooba", "wrenfield88"}, {"grooba", "a/b"}, {"", "wrenfield88"}, {"grooba", ".."}}) {
        FlxSave save;
        EXPECT_FALSE(save.bind(name, folder)) << folder << "/" << name;
        // After a refused bind the object can still be given values, but it has no slot to write
        // to, so flush returns false.
        save.set("x", 1);
        EXPECT_FALSE(save.flush());
    }
    // The first pair would have ended up as grooba.json directly in this folder, where the listing
    // would show it.
    EXPECT_TRUE(FileSystem::readDirectory(temp.str()).empty());
}

TEST_F(SaveSlot, EraseEmptiesTheSlotAndDeletesTheFile) {
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    save.set("songScores", Value::object({{"a", 1}}));
    ASSERT_TRUE(save.flush());
    // Erasing clears the copy in memory as well as the file; otherwise a later flush could bring
    // the old scores back.
    EXPECT_TRUE(save.erase());
    EXPECT_TRUE(save.data().empty());
    EXPECT_FALSE(FileSystem::exists(slotFile()));
    FlxSave again;
    ASSERT_TRUE(again.bind("grooba", "wrenfield88"));
    EXPECT_TRUE(again.data().empty());
}

TEST_F(SaveSlot, DataFolderFollowsTheEnvironment) {
    EXPECT_EQ(FlxSave::dataFolder(), temp.str());
#ifndef _WIN32
    // nullopt takes the variable out of the environment, so the fallbacks get their turn:
    // XDG_DATA_HOME as it stands, then HOME with /.local/share added.
    ScopedEnv noOverride("MIREFANG_SAVE_DIR", std::nullopt);
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(FlxSave::dataFolder(), "/xdg/data");
    }
    // XDG_DATA_HOME outranks HOME, so it has to be absent before the last check can see the HOME
    // path.
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(FlxSave::dataFolder(), "/home/player/.local/share");
#endif
}

} // namespace

namespace {

using json::Value;
using sys::File;
using sys::FileSystem;

class SaveWriter : public ::testing::Test {
protected:
    void SetUp() override { logging::startRecording(); }
    void TearDown() override {
        logging::stopRecording();
        // Recorded lines are dropped after each test, so the test that counts failure reports does
        // not count those of another.
        logging::clearRecorded();
    }
    std::string slotFile() const { return temp / "wrenfield88/grooba.json"; }
    // A missing file and text that does not parse both come back as a null Value, so a comparison
    // with the expected value simply fails.
    Value onDisk() const {
        return json::parse(File::getContent(slotFile()).value_or("null")).value_or(Value());
    }

    TempFolder temp;
    ScopedEnv saveDir{"MIREFANG_SAVE_DIR", temp.str()};
};

TEST_F(SaveWriter, HandOversAreWrittenInOrderAndTheLastOneWins) {
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    // The long string makes a write slow next to a call to set, so new hand-overs can arrive while
    // an earlier one is still being written.
    save.set("autosave", std::string(200000, 'n'));
    for (int frame = 1; frame <= 50; ++frame) {
        save.set("offset", frame);
        ASSERT_TRUE(save.flushLater());
    }
    // flushLater may return before the file is written. Without this wait the read below could
    // find an earlier frame than 50.
    ASSERT_TRUE(save.waitForWrites());
    EXPECT_TRUE(json::sameValue(onDisk()["offset"], 50));
    EXPECT_EQ(onDisk()["autosave"].get<std::string>().size(), 200000u);

    // A flush of its own comes after what the writer had, and an unchanged slot hands nothing over.
    save.set("offset", 51);
    ASSERT_TRUE(save.flushLater());
    save.set("offset", 52);
    // 51 may still be waiting when this flush starts. It has to reach the disk first or be
    // dropped, because written after 52 it would leave the older value in the file.
    ASSERT_TRUE(save.flush());
    EXPECT_TRUE(json::sameValue(onDisk()["offset"], 52));
    ASSERT_TRUE(File::saveContent(slotFile(), "{\"marker\": 1}"));
    // Nothing changed since the flush, so this returns true without handing anything over and the
    // marker file survives.
    EXPECT_TRUE(save.flushLater());
    ASSERT_TRUE(save.waitForWrites());
    EXPECT_TRUE(json::sameValue(onDisk(), Value::object({{"marker", 1}})));
    EXPECT_EQ(FileSystem::readDirectory(temp / "wrenfield88"), std::vector<std::string>{"grooba.json"});
}

TEST_F(SaveWriter, WhatWasHandedOverIsOnDiskWhenTheSlotGoes) {
    {
        FlxSave save;
        ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
        save.set("fps", true);
        // There is no wait here on purpose of the check: the slot goes out of scope next, and its
        // destructor has to see the write through.
        ASSERT_TRUE(save.flushLater());
    }
    EXPECT_TRUE(json::sameValue(onDisk()["fps"], true));

    // Rebinding waits for the old slot's writes too.
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    save.set("fps", false);
    ASSERT_TRUE(save.flushLater());
    ASSERT_TRUE(save.bind("other", "wrenfield88"));
    EXPECT_TRUE(json::sameValue(onDisk()["fps"], false));
}

TEST_F(SaveWriter, EraseDropsWritesNotYetMadeSoTheFileStaysGone) {
    FlxSave save;
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    for (int frame = 0; frame < 20; ++frame) {
        save.set("offset", frame);
        save.flushLater();
    }
    // Deleting the file is not enough. A write still queued from the loop would create it again a
    // moment later.
    EXPECT_TRUE(save.erase());
    // Gives a leftover write time to land, so that the check below would catch it.
    save.waitForWrites();
    EXPECT_FALSE(FileSystem::exists(slotFile()));
}

TEST_F(SaveWriter, AFailedWriteIsReportedOnceAndTriedAgain) {
    // A file where the slot's folder should be: the folder cannot be made.
    ASSERT_TRUE(File::saveContent(temp / "wrenfield88", "in the way"));
    FlxSave save;
    // bind succeeds although the folder cannot exist: a slot with no file yet is simply empty, and
    // the trouble shows when a write is tried.
    ASSERT_TRUE(save.bind("grooba", "wrenfield88"));
    for (int frame = 0; frame < 5; ++frame) {
        save.set("offset", frame);
        save.flushLater();
        // Waiting in every round lets each frame's write fail by itself instead of being merged
        // with the next, so the single report below covers repeated failures.
        save.waitForWrites();
    }
    EXPECT_FALSE(save.waitForWrites());
    int reports = 0;
    for (const auto& line : logging::recorded())
        reports += line.text.find("not written") != std::string::npos;
    EXPECT_EQ(reports, 1);

    // With the obstacle removed the folder can be made, and the retry writes the last value set in
    // the loop, 4.
    ASSERT_TRUE(FileSystem::deleteFile(temp / "wrenfield88"));
    EXPECT_TRUE(save.flushLater()) << "nothing changed since, but the failed write is owed";
    EXPECT_TRUE(save.waitForWrites());
    EXPECT_TRUE(json::sameValue(onDisk()["offset"], 4));
}

} // namespace
