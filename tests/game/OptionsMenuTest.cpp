/*
 * Drives the options screen inside a running test game: keys and pad events go in, frames are
 * stepped, and the rows, the bottom line, the save slot and the current state are read back. A
 * test calls open() first, since the other helpers use the game it starts. Input takes effect only
 * when a frame runs, so the helpers pair it with a step, and a change of state may need one more.
 * The bottom line and the current screen are reached through statics and the game's state, so the
 * helpers also work after a new options screen has replaced the first.
 */
#include "OptionsMenu.h"

#include <filesystem>

#include "Alphabet.h"
#include "BrylEngineData.h"
#include "KeyBindMenu.h"
#include "KeyBinds.h"
#include "LoadReplayState.h"
#include "MainMenuState.h"
#include "Options.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/text/FlxText.h"
#include "openfl/utils/Assets.h"
#include "support/OnScreen.h"
#include "support/TestGame.h"
#include "sys/File.h"

namespace {

using json::Value;

// The options screen over the game's own assets, with first-start settings and player one's controls.
class OptionsMenuTest : public SettingsSlot {
protected:
    // The working directory moves to a temporary folder so that files written by relative path
    // land there, while assets are found through their own root. The base class goes first because
    // the rest builds on its save slot.
    void SetUp() override {
        SettingsSlot::SetUp();
        previousCwd = std::filesystem::current_path();
        std::filesystem::current_path(workDir.path());
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        PlayerSettings::reset();
        KeyBinds::gamepad = false;
    }
    // The game is destroyed first, while the controls and assets it was using are still set up.
    // The old working directory is restored before the temporary folder is destroyed along with
    // the members.
    void TearDown() override {
        game.reset();
        PlayerSettings::reset();
        openfl::Assets::setRoot("");
        std::filesystem::current_path(previousCwd);
        SettingsSlot::TearDown();
    }
    // Controls and default settings must exist before the screen is created, because it reads
    // them. The one frame stepped here makes the screen current and lets it run once.
    std::shared_ptr<OptionsMenu> open() {
        PlayerSettings::init();
        BrylEngineData::initSave();
        game = TestGame::start<OptionsMenu>();
        game->step();
        return game->stateAs<OptionsMenu>();
    }
    // One tap and one frame. A press that leaves the screen therefore often needs another step
    // before the new state is there.
    void press(int key) {
        game->tap(key);
        game->step();
    }
    // Holds a key over some frames (down before the first, up after the last).
    void hold(int key, int frames, int with = FlxKey::NONE) {
        // The second key goes down first and comes up last, so it covers the main key's whole
        // hold.
        if (with != FlxKey::NONE) game->keyDown(with, game->nowMs());
        game->keyDown(key, game->nowMs());
        for (int i = 0; i < frames; ++i)
            game->step();
        game->keyUp(key, game->nowMs());
        if (with != FlxKey::NONE) game->keyUp(with, game->nowMs());
        // Lets the game see the release, so that a following press of the same key counts as new.
        game->step();
    }
    // Looked up on each call rather than stored, because a test can switch to a new screen.
    std::shared_ptr<OptionsMenu> menu() const { return game->stateAs<OptionsMenu>(); }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        // A group may contain empty slots, which are skipped.
        for (const auto& row : menu()->grpControls->members)
            if (row) texts.push_back(row->text);
        return texts;
    }
    std::string bottom() const { return OptionsMenu::versionShit->text(); }
    // Counts down from the current highlight, so the first category must be highlighted. That
    // holds on a fresh screen and after Escape from a category.
    void openCategory(int index) {
        for (int i = 0; i < index; ++i)
            press(FlxKey::DOWN);
        press(FlxKey::ENTER);
    }
    // Goes downwards only and relies on the wrap at the end to reach a row above. The row must
    // exist, or the loop never ends.
    void select(int row) {
        while (menu()->curSelected != row)
            press(FlxKey::DOWN);
    }
    // A missing or non-numeric offset gives −999, so it cannot pass for a real 0.
    double offset() { return save().getNumber("offset").value_or(-999); }

    TempFolder workDir;
    std::filesystem::path previousCwd;
    std::unique_ptr<TestGame> game;
};

TEST_F(OptionsMenuTest, TheScreenOpensOnTheCategoriesAndEachOpensItsEntries) {
    auto screen = open();
    EXPECT_EQ(OptionsMenu::instance, screen.get());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Gameplay", "Appearance", "Misc", "Saves and Data"}));
    EXPECT_EQ(bottom(), "Offset (Left, Right, Shift for slow): 0 - Description - Please select a category");

    // Number of entries per category, in the order of the rows above.
    const size_t counts[] = {7, 9, 9, 4};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        openCategory(c);
        EXPECT_TRUE(screen->isCat);
        EXPECT_EQ(screen->currentSelectedCat, screen->options[static_cast<size_t>(c)]);
        EXPECT_EQ(rows().size(), counts[c]);
        EXPECT_EQ(screen->curSelected, 0);
        press(FlxKey::ESCAPE);
        EXPECT_FALSE(screen->isCat);
        EXPECT_EQ(screen->curSelected, 0) << "back highlights the first category, not the one that was open";
        EXPECT_EQ(rows().size(), 4u);
    }
}

TEST_F(OptionsMenuTest, SelectionWrapsBothWaysAndOnlyTheHighlightedRowIsBright) {
    auto screen = open();
    press(FlxKey::UP);
    EXPECT_EQ(screen->curSelected, 3);
    press(FlxKey::DOWN);
    EXPECT_EQ(screen->curSelected, 0);
    // From row 0 this wraps to the last row, so the loop below checks the rows against highlight
    // 3.
    press(FlxKey::UP);
    const auto& members = screen->grpControls->members;
    for (size_t i = 0; i < members.size(); ++i) {
        // targetY is the distance from the highlight: −3, −2, −1 and 0.
        EXPECT_EQ(members[i]->targetY, static_cast<double>(i) - 3);
        EXPECT_EQ(members[i]->alpha, i == 3 ? 1 : 0.6);
    }
}

TEST_F(OptionsMenuTest, ThePadsDirectionalButtonsMoveTheHighlightToo) {
    auto screen = open();
    // Sends one event and runs a frame. The pad id is the same throughout, which ties the button
    // events to the pad that was added.
    auto pad = [&](backend::EventType type, int button) {
        backend::Event e;
        e.type = type;
        e.padId = 100;
        e.button = button;
        e.timestamp = game->nowMs();
        game->backend().inject(e);
        game->step();
    };
    // The pad has to be known before its buttons can count.
    pad(backend::EventType::PadAdded, 0);
    for (int button :
         {FlxGamepadInputID::DPAD_UP, FlxGamepadInputID::DPAD_DOWN, FlxGamepadInputID::DPAD_DOWN}) {
        // Up wraps from 0 to 3, then the two downs lead to 0 and 1. The release after each press
        // makes the second down a new press.
        pad(backend::EventType::PadButtonDown, button);
        pad(backend::EventType::PadButtonUp, button);
    }
    EXPECT_EQ(screen->curSelected, 1);
}

TEST_F(OptionsMenuTest, TheBottomLineShowsAValueOptionsValueAndTheOffsetForTheRest) {
    open();
    openCategory(0);
    EXPECT_EQ(bottom(), "Offset (Left, Right, Shift for slow): 0 - Description - ")
        << "the key bindings have no description";
    select(3);
    EXPECT_EQ(bottom(), "Current FPS Cap: 120 - Description - Change your FPS Cap.");
    // On an option with a value of its own, Left and Right change that value, here by 10 from 120.
    press(FlxKey::LEFT);
    EXPECT_EQ(bottom(), "Current FPS Cap: 110 - Description - Change your FPS Cap.");
    EXPECT_TRUE(json::sameValue(save().get("offset"), 0)) << "Left went to the option, not the offset";
    select(4);
    EXPECT_EQ(bottom(), "Offset (Left, Right, Shift for slow): 0 - Description - Change how accuracy is "
                        "calculated. (Accurate = Simple, Complex = Milisecond Based)");
}

// Every row and every help line fits on the screen, the longest ones too ("Do not Preload Characters", the
// preload help), and a row retyped by a press still fits.
TEST_F(OptionsMenuTest, EveryRowAndEveryBottomLineStaysOnTheScreen) {
    auto screen = open();
    // Gives the line time to reach its resting place before its position is checked.
    game->stepFor(2.1);
    EXPECT_DOUBLE_EQ(OptionsMenu::versionShit->y, FlxG::height - OptionsMenu::versionShit->height)
        << "the line rests as low as its foot allows";
    EXPECT_TRUE(onScreen(*OptionsMenu::versionShit));
    EXPECT_EQ(OptionsMenu::versionShit->size(), 16) << "the full size where the line fits";
    for (int c = 0; c < 4; ++c) {
        openCategory(c);
        const size_t count = screen->currentSelectedCat->getOptions().size();
        for (size_t i = 0; i < count; ++i) {
            select(static_cast<int>(i));
            SCOPED_TRACE(bottom());
            // A long line may be drawn smaller to fit, but its text must not be shortened.
            EXPECT_EQ(bottom(), screen->bottomLine()) << "the text itself is kept";
            EXPECT_TRUE(onScreen(*OptionsMenu::versionShit));
            for (const auto& row : screen->grpControls->members)
                EXPECT_TRUE(fitsItsSlots(*row));
        }
        press(FlxKey::ESCAPE);
    }

    openCategory(1);
    select(3);
    // Two presses switch the option on and off again, so both labels are checked at the width they
    // are retyped to.
    for (const char* label : {"Colors by quantization on", "Colors by quantization off"}) {
        press(FlxKey::ENTER);
        ASSERT_EQ(rows()[3], label);
        EXPECT_TRUE(fitsItsSlots(*screen->grpControls->members[3]));
    }
}

// Without Shift the offset moves by 0.1 on every frame the key is held, so 5 frames give 0.5. With
// Shift a hold of 3 frames moves it by a single 0.1. Sums of 0.1 are not exact in binary, hence
// the comparisons with a tolerance.
TEST_F(OptionsMenuTest, RightHeldRaisesTheOffsetEveryFrameAndWithShiftOncePerPress) {
    open();
    hold(FlxKey::RIGHT, 5);
    EXPECT_NEAR(offset(), 0.5, 1e-9);
    EXPECT_EQ(bottom(), "Offset (Left, Right, Shift for slow): 0.5 - Description - Please select a category");
    hold(FlxKey::LEFT, 3, FlxKey::SHIFT);
    EXPECT_NEAR(offset(), 0.4, 1e-9) << "with Shift, one step per press";
    hold(FlxKey::RIGHT, 3, FlxKey::SHIFT);
    EXPECT_NEAR(offset(), 0.5, 1e-9);

    // Right wins when both are held; the line shows two decimals.
    game->keyDown(FlxKey::LEFT, game->nowMs());
    game->keyDown(FlxKey::RIGHT, game->nowMs());
    // Two frames with both keys down add 2 × 0.1 to 0.5; if Left had its way too, the result would
    // not be 0.7.
    game->step();
    game->step();
    game->keyUp(FlxKey::LEFT, game->nowMs());
    game->keyUp(FlxKey::RIGHT, game->nowMs());
    game->step();
    EXPECT_NEAR(offset(), 0.7, 1e-9);
    save().set("offset", 1.256);
    game->step();
    EXPECT_EQ(bottom(),
              "Offset (Left, Right, Shift for slow): 1.26 - Description - Please select a category");

    // Reset stores the integer 0, in either list.
    press(FlxKey::R);
    EXPECT_TRUE(json::sameValue(save().get("offset"), 0));
    openCategory(1);
    hold(FlxKey::LEFT, 2);
    press(FlxKey::R);
    EXPECT_TRUE(json::sameValue(save().get("offset"), 0));
}

// Shift works the other way round here than for the offset. Four frames without it are one step,
// 120 to 130; four frames with it are four steps, 130 to 170.
TEST_F(OptionsMenuTest, ShiftMakesAValueOptionStepEveryFrame) {
    open();
    openCategory(0);
    select(3);
    hold(FlxKey::RIGHT, 4);
    EXPECT_TRUE(json::sameValue(save().get("fpsCap"), 130.0)) << "one step per press without Shift";
    hold(FlxKey::RIGHT, 4, FlxKey::SHIFT);
    EXPECT_TRUE(json::sameValue(save().get("fpsCap"), 170.0));
}

TEST_F(OptionsMenuTest, AcceptRelabelsAToggleAtOnceAndLeavesTheFrameCapAlone) {
    auto screen = open();
    openCategory(0);
    select(1);
    press(FlxKey::ENTER);
    EXPECT_TRUE(save().getBool("downscroll"));
    EXPECT_EQ(rows()[1], "Downscroll");
    EXPECT_TRUE(game->logged("Downscroll"));
    select(3);
    // Drops the line logged by the toggle, so the check below sees only what this press writes.
    logging::clearRecorded();
    press(FlxKey::ENTER);
    EXPECT_EQ(rows()[3], "FPS Cap");
    EXPECT_FALSE(game->logged("FPS Cap"));
}

TEST_F(OptionsMenuTest, AResetAsksFirstAndAPendingAskOutlivesTheCategoryButNotTheScreen) {
    open();
    openCategory(3);
    select(3);
    // The first accept only arms the option and changes its label; the reset happens on the
    // second.
    press(FlxKey::ENTER);
    EXPECT_EQ(rows()[3], "Confirm Settings Reset");
    press(FlxKey::ESCAPE);
    openCategory(3);
    EXPECT_EQ(rows()[3], "Confirm Settings Reset") << "the option objects live as long as the screen";

    // Gives the reset something to undo, so that the second accept can be seen to work.
    save().set("downscroll", true);
    select(3);
    press(FlxKey::ENTER);
    EXPECT_EQ(rows()[3], "Reset Settings");
    EXPECT_FALSE(save().getBool("downscroll"));

    // Row 1 lies above the highlighted row 3, so this goes round by way of row 0.
    select(1);
    press(FlxKey::ENTER);
    EXPECT_EQ(rows()[1], "Confirm Score Reset");
    FlxG::switchState(std::make_shared<OptionsMenu>());
    // The switch takes place when the frame runs; only then do the key presses below reach the new
    // screen.
    game->step();
    openCategory(3);
    EXPECT_EQ(rows()[1], "Reset Score") << "a new visit starts without it";
}

TEST_F(OptionsMenuTest, BackFromTheCategoriesLeavesForTheMainMenu) {
    open();
    press(FlxKey::ESCAPE);
    // An extra frame for the switch to the main menu to take place.
    game->step();
    EXPECT_TRUE(game->stateAs<MainMenuState>());
    EXPECT_EQ(OptionsMenu::instance, nullptr) << "cleared with the screen";
}

TEST_F(OptionsMenuTest, WithOptimizationOnBackStillLeavesAnOptionListAndThenTheScreen) {
    open();
    openCategory(2);
    select(7);
    press(FlxKey::ENTER);
    ASSERT_TRUE(save().getBool("optimize"));
    // The first Escape only closes the category; the second one leaves the screen.
    press(FlxKey::ESCAPE);
    EXPECT_FALSE(menu()->isCat);
    press(FlxKey::ESCAPE);
    game->step();
    EXPECT_TRUE(game->stateAs<MainMenuState>());
}

TEST_F(OptionsMenuTest, LoadReplaysOpensTheBrowserAndBackingOutReturnsToANewOptionsScreen) {
    auto first = open();
    openCategory(3);
    press(FlxKey::ENTER);
    // The press has run one frame and the options screen is still current, so its rows can be
    // read; the browser appears with the next step.
    EXPECT_EQ(rows()[0], "Load replays") << "a press that leaves keeps its row";
    game->step();
    ASSERT_TRUE(game->stateAs<LoadReplayState>());
    press(FlxKey::ESCAPE);
    game->step();
    auto second = game->stateAs<OptionsMenu>();
    ASSERT_TRUE(second);
    // Holding the first screen's pointer keeps its memory in use, so the new screen cannot have
    // the same address by chance.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isCat);
}

// The key-binding overlay blocks the screen; the screen keeps updating under it.
TEST_F(OptionsMenuTest, KeyBindingsTakeTheInputAndGiveItBackWhenTheyLeave) {
    auto screen = open();
    openCategory(0);
    press(FlxKey::ENTER);
    // The cast gives null if a different overlay, or none, was opened.
    auto bindings = std::dynamic_pointer_cast<KeyBindMenu>(screen->subState);
    ASSERT_TRUE(bindings);
    EXPECT_FALSE(screen->acceptInput);
    EXPECT_EQ(rows()[0], "Key Bindings");
    EXPECT_TRUE(screen->persistentUpdate);

    // The accept that opened the overlay is not taken as a key of its own.
    EXPECT_EQ(bindings->state, "select");
    EXPECT_EQ(bindings->keyTextDisplay->text().find('?'), std::string::npos);
    // Keys go to the overlay only; the screen still flushes every frame.
    press(FlxKey::DOWN);
    EXPECT_EQ(bindings->curSelected, 1);
    EXPECT_EQ(screen->curSelected, 0);
    // Three frames of Right would raise the offset to 0.3 if the screen still listened.
    hold(FlxKey::RIGHT, 3);
    EXPECT_TRUE(json::sameValue(save().get("offset"), 0));
    save().set("fpsCap", 144);
    game->step();
    // Writes finish on their own time, so the file is read only after they are done. A file that
    // cannot be read gives an empty text, which fails the check below.
    ASSERT_TRUE(save().waitForWrites());
    EXPECT_NE(sys::File::getContent(slotFile()).value_or("").find("\"fpsCap\": 144"), std::string::npos);

    // Leaving gives the input back at once: a key pressed while the overlay fades out reaches the screen.
    press(FlxKey::ESCAPE);
    EXPECT_EQ(bindings->state, "exiting");
    EXPECT_TRUE(screen->acceptInput);
    EXPECT_TRUE(screen->isCat) << "the Escape that closed the overlay did not also close the category";
    // The overlay is still present but fading. This press moves the screen's highlight from 0 to 1
    // and leaves the overlay's own highlight where it was.
    press(FlxKey::DOWN);
    EXPECT_EQ(screen->curSelected, 1);
    EXPECT_EQ(bindings->curSelected, 1) << "the fading overlay no longer reacts";
    EXPECT_TRUE(screen->subState);
    // Long enough for the fade to finish, after which the overlay is gone.
    game->stepFor(1.2);
    EXPECT_FALSE(screen->subState);
    press(FlxKey::DOWN);
    EXPECT_EQ(screen->curSelected, 2);
}

TEST_F(OptionsMenuTest, TheSlotIsFlushedOnEveryFrameWhateverTheInput) {
    auto screen = open();
    // With input switched off, the flush cannot be the result of a key being handled.
    screen->acceptInput = false;
    // A new value before each frame shows that every one of the three frames writes the slot, not
    // just the first.
    for (int value : {61, 62, 63}) {
        save().set("frames", value);
        game->step();
        ASSERT_TRUE(save().waitForWrites());
        EXPECT_NE(sys::File::getContent(slotFile()).value_or("").find("\"frames\": " + std::to_string(value)),
                  std::string::npos);
    }
}

} // namespace
