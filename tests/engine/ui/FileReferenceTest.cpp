/*
 * Checks how a save plays out: a factory supplies the dialog, frames run until it has an answer,
 * and that answer becomes a complete, cancel or ioError event, with the text written once a path
 * is chosen. SaveDialogTest puts in a FakeDialog whose Script it shares, so a test can change the
 * answer while the dialog is open. ZenityStandIn runs the real dialog class against a shell script
 * found through the PATH. Relative paths land in the WorkingFolder that both fixtures hold.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backend/SaveDialog.h"
#include "flixel/FlxState.h"
#include "openfl/net/FileReference.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"

namespace {

using openfl::FileReference;
using State = backend::SaveDialog::State;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A dialog the test answers by hand.
struct FakeDialog : backend::SaveDialog {
    // Kept apart from the dialog because the factory gives the dialog away as a unique_ptr. The
    // test holds its own reference, through which it sets the answer and reads back the proposed
    // name and the number of starts.
    struct Script {
        bool starts = true;
        State answer = State::Running;
        std::string path;
        std::string proposed;
        int opened = 0;
    };
    std::shared_ptr<Script> script;
    explicit FakeDialog(std::shared_ptr<Script> s) : script(std::move(s)) {}
    bool start(const std::string& name) override {
        script->proposed = name;
        // Counted before the result is returned, so a dialog that refuses to start counts as well.
        ++script->opened;
        return script->starts;
    }
    State poll() override { return script->answer; }
    std::string path() const override { return script->path; }
};

struct Blank : FlxState {};

struct SaveDialogTest : ::testing::Test {
    WorkingFolder folder;
    std::unique_ptr<TestGame> game = TestGame::start<Blank>();
    std::shared_ptr<FakeDialog::Script> script = std::make_shared<FakeDialog::Script>();
    std::shared_ptr<FileReference> file = std::make_shared<FileReference>();
    std::vector<std::string> heard;

    void SetUp() override {
        // The lambda holds its own reference to the script, so each dialog it makes follows the
        // same one.
        FileReference::setDialogFactory([s = script] { return std::make_unique<FakeDialog>(s); });
        for (const char* type : {"complete", "cancel", "ioError"})
            file->addEventListener(type, [this](const openfl::Event& e) { heard.push_back(e.type); });
    }
    // The factory is set on the class, not on one object, so a fake left in place would reach
    // later tests.
    void TearDown() override { FileReference::setDialogFactory(nullptr); }
};

TEST_F(SaveDialogTest, TheAnswerComesOnALaterFrameExactlyOnce) {
    struct Case {
        const char* name;
        State answer;
        std::string path;
        const char* outcome;
        bool written;
    };
    const Case cases[] = {
        {"chosen", State::Chosen, "picked.json", "complete", true},
        {"chosen but unwritable", State::Chosen, "no/such/folder/picked.json", "ioError", false},
        {"cancelled", State::Cancelled, "", "cancel", false},
        {"failed", State::Failed, "", "ioError", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // The first case writes this file; unless it is removed, the existence check of the next
        // cases would see the old one.
        std::filesystem::remove(folder / "picked.json");
        script->answer = State::Running;
        script->path = c.path;
        file->save("{\"song\":1}", "bopeebo-hard.json");
        EXPECT_EQ(script->proposed, "bopeebo-hard.json");
        game->step();
        game->step();
        EXPECT_TRUE(heard.empty()) << "the dialog is still open";
        EXPECT_TRUE(file->saving());
        script->answer = c.answer;
        EXPECT_TRUE(heard.empty()) << "nothing inside the frame";
        game->step();
        // The second frame is there to expose an event sent twice: heard must hold exactly one
        // entry.
        game->step();
        EXPECT_EQ(heard, std::vector<std::string>{c.outcome});
        EXPECT_EQ(std::filesystem::exists(folder / "picked.json"), c.written);
        if (c.written) {
            EXPECT_EQ(readFile(folder / "picked.json"), "{\"song\":1}");
        }
        EXPECT_FALSE(file->saving());
    }
}

TEST_F(SaveDialogTest, WithoutADialogTheChartGoesUnderCharts) {
    // With no dialog to ask, the proposed name is used after cleaning: the folder parts and the
    // newline go, which leaves Bopeebo.json inside charts. The event still waits for the next
    // frame.
    FileReference::setDialogFactory([] { return nullptr; });
    file->save("text", "../../etc/Bopeebo\n.json");
    EXPECT_TRUE(heard.empty());
    game->step();
    EXPECT_EQ(heard, std::vector<std::string>{"complete"});
    EXPECT_EQ(readFile(folder / "charts/Bopeebo.json"), "text");

    // A dialog that cannot start falls back the same way.
    FileReference::setDialogFactory([s = script] { return std::make_unique<FakeDialog>(s); });
    script->starts = false;
    file->save("again", "b.json");
    game->step();
    EXPECT_EQ(readFile(folder / "charts/b.json"), "again");
}

TEST_F(SaveDialogTest, TheProposedNameIsAPlainFileName) {
    // Slashes and backslashes both end a folder part, control characters are dropped, and a name
    // with nothing usable left becomes chart.json.
    EXPECT_EQ(FileReference::plainName("songs/tutorial.json"), "tutorial.json");
    EXPECT_EQ(FileReference::plainName("C:\\charts\\a.json"), "a.json");
    EXPECT_EQ(FileReference::plainName("a\tb\x01.json"), "ab.json");
    EXPECT_EQ(FileReference::plainName(".."), "chart.json");
    EXPECT_EQ(FileReference::plainName(""), "chart.json");
}

TEST_F(SaveDialogTest, ASecondSaveWhileOneIsOpenIsRefused) {
    file->save("a", "a.json");
    // The second save gets ioError and opens no dialog, so opened stays at 1. The first one is not
    // disturbed and still receives its own cancel.
    file->save("b", "b.json");
    game->step();
    EXPECT_EQ(heard, std::vector<std::string>{"ioError"});
    EXPECT_EQ(script->opened, 1);
    script->answer = State::Cancelled;
    game->step();
    EXPECT_EQ(heard, (std::vector<std::string>{"ioError", "cancel"}));
}

TEST_F(SaveDialogTest, ListenersOfAGoneOwnerHearNothingButAConfirmedNameIsStillWritten) {
    struct Owner : FlxState {};
    auto owner = std::make_shared<Owner>();
    int ownerHeard = 0;
    // The last argument ties this listener to owner. Once owner is destroyed it stays silent,
    // while the listener from SetUp, added without an owner, still hears complete.
    file->addEventListener(
        "complete", [&](const openfl::Event&) { ++ownerHeard; }, owner);
    script->path = "kept.json";
    file->save("kept", "kept.json");
    owner->destroy();
    script->answer = State::Chosen;
    game->step();
    EXPECT_EQ(ownerHeard, 0);
    EXPECT_EQ(heard, std::vector<std::string>{"complete"});

    // The FileReference itself goes while the dialog is open (the editor was left).
    heard.clear();
    std::filesystem::remove(folder / "kept.json");
    script->answer = State::Running;
    file->save("still kept", "kept.json");
    // The answer is still Running here, so the pending save must keep the text and finish without
    // the test's FileReference.
    file.reset();
    game->step();
    script->answer = State::Chosen;
    game->step();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(readFile(folder / "kept.json"), "still kept");
}

#ifndef _WIN32
// The real dialog's program, stood in for by a script on the PATH: what it is given and how its exit
// codes read.
struct ZenityStandIn : ::testing::Test {
    WorkingFolder folder;
    // getenv returns null for an unset variable, and a string must not be built from null.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Writes an executable script that first stores its arguments in args, one per line, and then
    // runs body. PATH is left with the bin folder alone, so body has to get by with what the shell
    // has built in, such as echo and exit.
    void program(const std::string& body) {
        std::filesystem::create_directories(folder / "bin");
        std::ofstream out(folder / "bin/zenity");
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder / "args")
            << "\"\n"
            << body << "\n";
        // Closing flushes the text; without it the script could be run while empty or cut short.
        out.close();
        std::filesystem::permissions(folder / "bin/zenity", std::filesystem::perms::owner_all);
        setenv("PATH", (folder / "bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    // Polls up to 500 times with pauses of 10 ms, about five seconds. A program that does not end
    // in that time yields Running, so the test fails instead of hanging.
    State wait(backend::SaveDialog& d) {
        for (int i = 0; i < 500; ++i) {
            State s = d.poll();
            if (s != State::Running) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return State::Running;
    }
};

TEST_F(ZenityStandIn, ArgumentsGoAsTheyAreAndExitCodesMapToOutcomes) {
    program("echo /tmp/picked.json; exit 0");
    auto d = backend::makeZenityDialog();
    ASSERT_TRUE(d);
    // The name is made of shell syntax. It must turn up letter for letter in args, which shows
    // that it is passed as an argument and not parsed by a shell.
    ASSERT_TRUE(d->start("$(touch pwned);x.json"));
    EXPECT_EQ(wait(*d), State::Chosen);
    EXPECT_EQ(d->path(), "/tmp/picked.json");
    EXPECT_EQ(readFile(folder / "args"),
              "--file-selection\n--save\n--confirm-overwrite\n--filename=$(touch pwned);x.json\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    // Code 1 reads as a cancel and code 5 as a failure. Code 0 is a choice only if a path was
    // printed, as the last run shows.
    program("exit 1");
    d = backend::makeZenityDialog();
    ASSERT_TRUE(d->start("x.json"));
    EXPECT_EQ(wait(*d), State::Cancelled);

    program("exit 5");
    d = backend::makeZenityDialog();
    ASSERT_TRUE(d->start("x.json"));
    EXPECT_EQ(wait(*d), State::Failed);

    program("exit 0"); // no path printed
    d = backend::makeZenityDialog();
    ASSERT_TRUE(d->start("x.json"));
    EXPECT_EQ(wait(*d), State::Failed);
}

TEST_F(ZenityStandIn, NoProgramNoDialog) {
    // With no such program on the PATH the maker returns null, which callers must check before
    // start().
    setenv("PATH", (folder / "empty").c_str(), 1);
    EXPECT_EQ(backend::makeZenityDialog(), nullptr);
}
#endif

} // namespace
