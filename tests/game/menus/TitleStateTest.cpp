/*
 * Takes the title screen from its intro credits through the version check to the next screen, with
 * the network request replaced. The fixture swaps TitleState::versionRequest for a function that
 * counts calls, notes the address and returns the prepared reply, so a test sets that reply before
 * it confirms. start() creates the game and fixes the two intro lines. Frames are stepped, but the
 * check runs on another thread, so tests also wait in real time. The version decision and the
 * change log address are tested as static functions, without a game.
 */
#include <gtest/gtest.h>

#include "BrylEngineData.h"
#include "Conductor.h"
#include "Main.h"
#include "MainMenuState.h"
#include "OutdatedSubState.h"
#include "PlayerSettings.h"
#include "TitleState.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "game/SettingsSlot.h"
#include "openfl/utils/Assets.h"
#include "services/Browser.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

using Texts = std::vector<std::string>;

class TitleStateTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        // The title makes its replay folder in the working directory: keep it out of the source tree.
        folder.emplace();
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        PlayerSettings::reset();
        // Static, so it outlives a game. False makes the title play its intro; tests of a
        // returning visit set it to true before start().
        TitleState::initialized = false;
        OutdatedSubState::leftState = false;
        savedRequest = TitleState::versionRequest;
        // Captures the fixture, so it must not stay in the static once the test is over;
        // TearDown() puts the saved function back.
        TitleState::versionRequest = [this](const std::string& url) {
            ++requests;
            requestedUrl = url;
            return reply;
        };
    }
    void TearDown() override {
        game.reset();
        TitleState::versionRequest = savedRequest;
        TitleState::initialized = false;
        OutdatedSubState::leftState = false;
        Main::watermarks = true;
        PlayerSettings::reset();
        openfl::Assets::setRoot("");
        folder.reset();
        SettingsSlot::TearDown();
    }
    void start() {
        game = TestGame::start<TitleState>();
        PlayerSettings::init();
        BrylEngineData::initSave();
        // A shared pointer, so the title's fields can still be read after the game has switched to
        // another state.
        title = game->stateAs<TitleState>();
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(title);
        // Replaces the lines the title picked for itself, so the texts on beats 9 and 11 are
        // known.
        title->curWacky = {"FIRST", "SECOND"};
    }
    void press(int key) {
        game->tap(key);
        game->step();
    }
    // Frames until the menu music has passed the middle of the given beat.
    void runToBeat(int beat) {
        // Aims for the middle of a beat, away from either edge. If a beat lasted 600, beat 3 would
        // give 3.5 times 600, or 2100.
        const double target = (beat + 0.5) * Conductor::crochet;
        // The frame limit and the null check end the loop if the music stalls or goes away, so the
        // test fails on its expectations instead of hanging.
        for (int i = 0; i < 2000 && FlxG::sound.music && FlxG::sound.music->time() < target; ++i)
            game->step();
        // One more frame lets the title act on the music position just reached.
        game->step();
    }
    bool runToSwitch() {
        for (int i = 0; i < 600 && game->stateAs<TitleState>(); ++i) {
            game->step();
            // The answer comes from a thread that runs in real time. Without the pause, the 600
            // frames could be used up before it arrives.
            if (game->stateAs<TitleState>()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !game->stateAs<TitleState>();
    }

    std::optional<WorkingFolder> folder;
    std::unique_ptr<TestGame> game;
    std::shared_ptr<TitleState> title;
    std::function<services::HttpClient::Result(const std::string&)> savedRequest;
    // The same version as the one in use, so by default the check leads to the main menu and not
    // to the notice.
    services::HttpClient::Result reply{true, 200, "1.6.2;-nothing", ""};
    int requests = 0;
    std::string requestedUrl;
};

TEST_F(TitleStateTest, IntroCreditsFollowTheBeatForBothWatermarkVariants) {
    struct Case {
        bool watermarks;
        std::vector<std::pair<int, Texts>> beats;
        bool partnerCardOnBeat7;
    };
    const Texts credits = TitleState::credits;
    Texts creditsPresent = credits;
    creditsPresent.push_back("PRESENT");
    // Beats must rise within a row, because the music only runs forward. Texts pile up and are
    // then cleared: beat 5 shows two lines, 7 adds a third and 8 shows none. The row without
    // watermarks lists only the beats around the partner card.
    const Case cases[] = {
        {true,
         {{1, credits},
          {3, creditsPresent},
          {4, {}},
          {5, {"FOR CORVELL", "BY"}},
          {7, {"FOR CORVELL", "BY", "TALVERIN"}},
          {8, {}},
          {9, {"FIRST"}},
          {11, {"FIRST", "SECOND"}},
          {12, {}},
          {13, {"OH SHIT"}},
          {15, {"OH SHIT", "HERE", "COMES"}}},
         false},
        {false,
         {{5, {"IN PATNERSHIP", "WITH"}}, {7, {"IN PATNERSHIP", "WITH", "NEWGROUNDS"}}, {8, {}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watermarks);
        // The first round plays the intro to its end, so the flag is cleared for the second round
        // to show it again.
        TitleState::initialized = false;
        start();
        // Set once the game is there but before the first beat checked, as the credits are chosen
        // while the intro runs.
        Main::watermarks = c.watermarks;
        // Without music runToBeat() would leave its loop at once and the beats would never come.
        ASSERT_TRUE(FlxG::sound.music);
        for (const auto& [beat, texts] : c.beats) {
            runToBeat(beat);
            EXPECT_EQ(title->shownTexts(), texts) << "beat " << beat;
            if (beat == 7) {
                EXPECT_EQ(title->ngSpr->visible, c.partnerCardOnBeat7);
            }
            if (beat == 8) {
                EXPECT_FALSE(title->ngSpr->visible);
            }
            EXPECT_FALSE(title->skippedIntro);
        }
        runToBeat(16);
        EXPECT_TRUE(title->skippedIntro) << "the intro ends on beat 16 without a key";
        game.reset();
    }
}

TEST_F(TitleStateTest, TheAssetTreeIsCountedOncePerRootNotOnEveryShowing) {
    TempFolder root;
    // This makes the parent folder too. The count goes into subfolders, so a.txt and images/b.png
    // together give 2.
    std::filesystem::create_directories(root.path() / "assets" / "images");
    std::ofstream(root.path() / "assets" / "a.txt") << "a";
    std::ofstream(root.path() / "assets" / "images" / "b.png") << "b";
    openfl::Assets::setRoot(root.str());
    EXPECT_EQ(TitleState::defaultAssetCount(), 2);
    // The tree now holds three files, yet the count stays 2 because the result is kept for this
    // root. A file added while the game runs is therefore not counted.
    std::ofstream(root.path() / "assets" / "c.txt") << "c";
    EXPECT_EQ(TitleState::defaultAssetCount(), 2) << "a second showing walks nothing";
    TempFolder other;
    std::filesystem::create_directories(other.path() / "assets");
    openfl::Assets::setRoot(other.str());
    EXPECT_EQ(TitleState::defaultAssetCount(), 0) << "another content root is counted";
    // Points away from the temporary folders before they go out of scope.
    openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
}

TEST_F(TitleStateTest, AnIntroLineWithoutTheSeparatorShowsAnEmptySecondText) {
    start();
    // Only one entry, so on beat 11 there is no second line to take; an empty text has to appear
    // in its place.
    title->curWacky = {"ONLY ONE"};
    runToBeat(11);
    EXPECT_EQ(title->shownTexts(), (Texts{"ONLY ONE", ""}));
}

TEST_F(TitleStateTest, AcceptSkipsTheIntroFirstAndConfirmsOnlyOnce) {
    start();
    game->step();
    press(FlxKey::ENTER);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(title->transitioning) << "the first accept only skips the intro";
    // The intro is already over, and a repeated call must change nothing: the next accept still
    // confirms.
    title->skipIntro();
    press(FlxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
    // Confirming sets both main menu flags back to a first visit, so its fly-in plays.
    EXPECT_TRUE(MainMenuState::firstStart);
    EXPECT_FALSE(MainMenuState::finishedFunnyMove);
    // A second accept during the transition; the request count below shows that it starts nothing.
    press(FlxKey::ENTER);
    game->stepFor(2.1);
    ASSERT_TRUE(runToSwitch());
    EXPECT_EQ(requests, 1) << "two accepts cannot start two checks";
    EXPECT_TRUE(game->stateAs<MainMenuState>());
    EXPECT_EQ(requestedUrl, TitleState::versionEndpoint());
}

TEST_F(TitleStateTest, AReturningVisitConfirmsAtOnceAndTheEndpointIsASetting) {
    // Has to be set before start(), since the title is already past its intro there before a frame
    // is stepped.
    TitleState::initialized = true;
    start();
    // Written after start(), which initialises the save, and before the accept that leads to the
    // check.
    save().set("versionEndpoint", "https://updates.test/v.txt");
    EXPECT_TRUE(title->skippedIntro);
    game->step();
    press(FlxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
    game->stepFor(2.1);
    ASSERT_TRUE(runToSwitch());
    EXPECT_EQ(requestedUrl, "https://updates.test/v.txt");
}

TEST_F(TitleStateTest, FailedCheckGoesToTheMainMenuWithOneLogLine) {
    // A failed result with no status and no body; its error text is what the log line has to
    // carry.
    reply = {false, 0, "", "cannot resolve host"};
    TitleState::initialized = true;
    start();
    game->step();
    press(FlxKey::ENTER);
    game->stepFor(2.1);
    ASSERT_TRUE(runToSwitch());
    EXPECT_TRUE(game->stateAs<MainMenuState>());
    EXPECT_TRUE(game->logged("error: cannot resolve host"));
}

TEST_F(TitleStateTest, QuittingDuringAHungCheckWaitsNoLongerThanTheDeadline) {
    // A request that ignores every deadline: it returns only when the test lets it.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false, started = false, returned = false;
    };
    // Shared ownership, because the request may outlive both the title and this function, for
    // instance when an assertion returns early.
    auto gate = std::make_shared<Gate>();
    TitleState::versionRequest = [gate](const std::string&) {
        std::unique_lock<std::mutex> hold(gate->mutex);
        gate->started = true;
        gate->changed.notify_all();
        // Waiting gives up the mutex, so the test can take it to look at the flags and open the
        // gate.
        gate->changed.wait(hold, [&] { return gate->open; });
        gate->returned = true;
        gate->changed.notify_all();
        return services::HttpClient::Result{false, 0, "", "late"};
    };
    const auto savedOptions = TitleState::versionCheckOptions;
    // A short deadline keeps the test quick. The options are static, so they are put back at the
    // end.
    TitleState::versionCheckOptions.timeoutMs = 200;
    TitleState::initialized = true;
    start();
    title->startVersionCheck();
    {
        std::unique_lock<std::mutex> hold(gate->mutex);
        // Waits until the request is really running; otherwise the game could be gone before there
        // was anything to hang.
        ASSERT_TRUE(gate->changed.wait_for(hold, std::chrono::seconds(5), [&] { return gate->started; }));
    }
    // The fixture's own reference would keep the title alive past the game, and its destructor
    // would not run where it is tested.
    title.reset();
    game.reset(); // the title goes with the game
    {
        std::lock_guard<std::mutex> hold(gate->mutex);
        // The gate is still shut, so the request cannot have returned. Getting here at all shows
        // that the title stopped waiting for it.
        EXPECT_FALSE(gate->returned) << "the title was left while its request still ran";
        gate->open = true;
        gate->changed.notify_all();
    }
    std::unique_lock<std::mutex> hold(gate->mutex);
    // Lets the request finish before the test ends, so it does not run on into later tests.
    EXPECT_TRUE(gate->changed.wait_for(hold, std::chrono::seconds(5), [&] { return gate->returned; }));
    TitleState::versionCheckOptions = savedOptions;
}

TEST_F(TitleStateTest, VersionDecisionTable) {
    struct Case {
        std::string body;
        bool noBryl;
        bool leftState;
        bool notice;
        std::string needVer;
        std::string changes;
    };
    // The version is the trimmed text before the semicolon and the changes start at the first
    // hyphen, so "1.6.2-beta;x" gives "1.6.2-beta" and "-beta;x". 1.6 and 1.6.2 bring no notice,
    // nor does a body without a semicolon. In the last two rows 1.7 is newer, but noBryl or an
    // earlier dismissal holds the notice back.
    const Case cases[] = {
        {"1.6;-a", false, false, false, "", ""},
        {"1.6.2;-a", false, false, false, "", ""},
        {"1.7;- new things", false, false, true, "1.7", "- new things"},
        {" 1.6.2\n;-a", false, false, false, "", ""},
        {"no separator", false, false, false, "", ""},
        {"1.6.2-beta;x", false, false, true, "1.6.2-beta", "-beta;x"},
        {"1.7;-a", true, false, false, "", ""},
        {"1.7;-a", false, true, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A marker, to show that an outcome without a notice leaves the stored version alone.
        OutdatedSubState::needVer = "unchanged";
        OutdatedSubState::leftState = c.leftState;
        auto next = TitleState::versionOutcome({true, 200, c.body, ""}, c.noBryl);
        EXPECT_EQ(std::dynamic_pointer_cast<OutdatedSubState>(next) != nullptr, c.notice);
        EXPECT_EQ(std::dynamic_pointer_cast<MainMenuState>(next) != nullptr, !c.notice);
        if (c.notice) {
            EXPECT_EQ(OutdatedSubState::needVer, c.needVer);
            EXPECT_EQ(OutdatedSubState::currChanges, c.changes);
        } else {
            EXPECT_EQ(OutdatedSubState::needVer, "unchanged");
        }
    }
    EXPECT_TRUE(
        std::dynamic_pointer_cast<MainMenuState>(TitleState::versionOutcome({false, 0, "", "x"}, false)));
}

TEST_F(TitleStateTest, ChangeLogAddressTakesOnlyAPlainVersionText) {
    save().set("changelogPrefix", "https://notes.test/v/");
    struct Case {
        std::string version;
        std::optional<std::string> url;
    };
    // Letters, digits, dots, hyphens and underscores pass, up to 32 characters: 32 ones give an
    // address and 33 give none. Empty text, spaces, slashes, question marks and a trailing line
    // break give none either.
    const Case cases[] = {
        {"1.7", "https://notes.test/v/1.7"},
        {"1.6.2-beta_2", "https://notes.test/v/1.6.2-beta_2"},
        {std::string(32, '1'), "https://notes.test/v/" + std::string(32, '1')},
        {std::string(33, '1'), std::nullopt},
        {"", std::nullopt},
        {"1.7 && rm", std::nullopt},
        {"../x", std::nullopt},
        {"1.7?q=1", std::nullopt},
        {"1.7\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutdatedSubState::changelogUrl(c.version), c.url) << c.version;
}

TEST_F(TitleStateTest, NoticeOpensTheChangeLogOnEveryAcceptAndBackLeavesForGood) {
    std::vector<std::string> opened;
    // The opener refers to the local list above, so it is removed again at the end of the test.
    services::setURLOpener([&](const std::string& url) { opened.push_back(url); });
    OutdatedSubState::needVer = "1.7";
    // Starts on the notice itself, so the fixture's start(), which expects a title, is not used.
    game = TestGame::start<OutdatedSubState>();
    PlayerSettings::init();
    BrylEngineData::initSave();
    game->step();
    press(FlxKey::ENTER);
    press(FlxKey::ENTER);
    EXPECT_EQ(opened, (Texts{OutdatedSubState::changelogPrefix() + "1.7",
                             OutdatedSubState::changelogPrefix() + "1.7"}));
    EXPECT_TRUE(game->stateAs<OutdatedSubState>());
    // Changed while the notice is open: the text is read again on each accept, so this one is
    // refused.
    OutdatedSubState::needVer = "1.7; rm -rf";
    press(FlxKey::ENTER);
    EXPECT_EQ(opened.size(), 2u) << "an odd version text opens nothing";
    press(FlxKey::ESCAPE);
    game->stepFor(1);
    // With this flag set, versionOutcome() goes to the main menu even for a newer version.
    EXPECT_TRUE(OutdatedSubState::leftState);
    EXPECT_TRUE(game->stateAs<MainMenuState>());
    services::setURLOpener(nullptr);
}

} // namespace
