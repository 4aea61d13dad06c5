/*
 * Drives the story menu and the main menu inside a running TestGame: key and pad events go in,
 * frames are stepped, and the menu's fields are read back. A test calls open() first, since
 * press() and padEvent() act on the game it creates. Much of the menus' state is static and
 * outlives a game, so the fixture sets it before a test and tests change it around open(). Assets
 * come from the source tree, while the working directory is a scratch folder.
 */
#include <gtest/gtest.h>

#include "BrylEngineData.h"
#include "FreeplayState.h"
#include "Main.h"
#include "MainMenuState.h"
#include "MenuCharacter.h"
#include "MenuItem.h"
#include "OptionsMenu.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "StoryMenuState.h"
#include "TitleState.h"
#include "flixel/FlxG.h"
#include "flixel/effects/FlxFlicker.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/text/FlxText.h"
#include "game/SettingsSlot.h"
#include "openfl/utils/Assets.h"
#include "support/OnScreen.h"
#include "support/TestGame.h"
#include "support/WorkingFolder.h"
#include "vlc/VlcPlayerContext.h"

#include <filesystem>
#include <optional>

namespace {

class MenusTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        // The title makes its replay folder in the working directory: keep it out of the source tree.
        folder.emplace();
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        PlayerSettings::reset();
        // Both flags are static, so values from an earlier test would carry over. This pair means
        // a first visit, where the fly-in still has to run; tests that need a settled main menu
        // flip both before open().
        MainMenuState::firstStart = true;
        MainMenuState::finishedFunnyMove = false;
    }
    void TearDown() override {
        // The game goes first, while the asset root and the working folder it ran with are still
        // in place. The base class is torn down last, the reverse of SetUp().
        game.reset();
        PlayerSettings::reset();
        // Tests here lengthen or lock this static list; one open week is put back for whatever
        // runs next.
        StoryMenuState::weekUnlocked = {true};
        openfl::Assets::setRoot("");
        folder.reset();
        SettingsSlot::TearDown();
    }
    template <class S>
    std::shared_ptr<S> open() {
        // The save is initialised only once the game exists, so a test that wants its own saved
        // values writes them after open(). One frame is stepped before the state is handed out.
        game = TestGame::start<S>();
        PlayerSettings::init();
        BrylEngineData::initSave();
        game->step();
        return game->template stateAs<S>();
    }
    void press(int key) {
        game->tap(key);
        // One more frame after the tap, so a caller can read the result at once.
        game->step();
    }
    void padEvent(backend::EventType type, int button = 0) {
        backend::Event e;
        e.type = type;
        // The same id in every event ties button events to the pad announced by PadAdded, which
        // has to be sent first. The caller steps a frame afterwards for the menu to react.
        e.padId = 100;
        e.button = button;
        e.timestamp = game->nowMs();
        game->backend().inject(e);
    }
    std::optional<WorkingFolder> folder;
    std::unique_ptr<TestGame> game;
};

TEST_F(MenusTest, WeeksUnlockFromTheSavedCount) {
    struct Case {
        json::Value stored;
        size_t weeks;
    };
    // The list is one longer than the saved count: 7 gives 8 entries and 0 gives 1. 2.9 gives 3,
    // just as 2 would, and text or null is treated like 0, so the first week stays in the list.
    const Case cases[] = {{7, 8}, {0, 1}, {2.9, 3}, {"three", 1}, {nullptr, 1}};
    auto menu = open<StoryMenuState>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        save().set("weekUnlocked", c.stored);
        EXPECT_EQ(menu->unlockWeeks().size(), c.weeks);
    }
}

TEST_F(MenusTest, BeatingAWeekUnlocksTheNextOnlyWhenItWasTheLast) {
    struct Case {
        int stored;
        size_t listAfter;
        int storedAfter;
        bool logged;
    };
    // Week 0 is beaten in both rows. With 0 saved it is the last open week, so the list grows from
    // 1 to 2 and 1 is saved. With 7 saved, later weeks are open already, so the list stays at 8,
    // the save at 7 and nothing is logged.
    const Case cases[] = {{0, 2, 1, true}, {7, 8, 7, false}};
    open<StoryMenuState>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The first row logs the very line that the second must not show, so the record is emptied
        // for each row.
        logging::clearRecorded();
        save().set("weekUnlocked", c.stored);
        StoryMenuState::weekUnlocked = std::vector<bool>(static_cast<size_t>(c.stored) + 1, true);
        StoryMenuState::unlockNextWeek(0);
        EXPECT_EQ(StoryMenuState::weekUnlocked.size(), c.listAfter);
        EXPECT_EQ(save().getNumber("weekUnlocked"), c.storedAfter);
        EXPECT_EQ(game->logged("Week 0 beat (Week 1 unlocked)"), c.logged);
    }
}

TEST_F(MenusTest, TheShownScoreHalvesTheDifferenceUntilClose) {
    std::vector<int> shown;
    int score = 0;
    for (int i = 0; i < 4; ++i)
        shown.push_back(score = StoryMenuState::easeScore(score, 100, 0.5));
    // From 0 the steps go to 50, 75 and 87, with 87.5 cut to a whole number. Another half step
    // would give 93, but the score is then close enough to jump to 100; without that jump, cutting
    // the fraction could keep it short of the target.
    EXPECT_EQ(shown, (std::vector<int>{50, 75, 87, 100}));
    EXPECT_EQ(StoryMenuState::easeScore(100, 0, 0.5), 50) << "it eases down too";
}

TEST_F(MenusTest, StoryDifficultyWrapsBothWaysAndOneWeekStaysSelected) {
    auto menu = open<StoryMenuState>();
    EXPECT_TRUE(menu->difficultySelectors->visible);
    EXPECT_EQ(menu->grpLocks->length(), 0);
    // The menu opens on difficulty 1 of 0 to 2, so the walk is 1, 0, 2, 0: a step below 0 lands on
    // 2 and a step above 2 lands on 0.
    menu->changeDifficulty(-1);
    EXPECT_EQ(menu->curDifficulty, 0);
    menu->changeDifficulty(-1);
    EXPECT_EQ(menu->curDifficulty, 2);
    menu->changeDifficulty(1);
    EXPECT_EQ(menu->curDifficulty, 0);
    press(FlxKey::DOWN);
    press(FlxKey::UP);
    EXPECT_EQ(menu->curWeek, 0);
}

TEST_F(MenusTest, OnePadPressMovesTheStoryDifficultyOneStep) {
    auto menu = open<StoryMenuState>();
    padEvent(backend::EventType::PadAdded);
    game->step();
    // The expected values below count from this start, so the test stops here if it differs.
    ASSERT_EQ(menu->curDifficulty, 1);
    struct Case {
        int button;
        int after;
    };
    // The rows build on each other: 1 to 2, back to 1, then 0. The button is released after each
    // row so that the second DPAD_LEFT is a new press and not a held one.
    for (const Case& c : {Case{FlxGamepadInputID::DPAD_RIGHT, 2}, Case{FlxGamepadInputID::DPAD_LEFT, 1},
                          Case{FlxGamepadInputID::DPAD_LEFT, 0}}) {
        padEvent(backend::EventType::PadButtonDown, c.button);
        game->step();
        EXPECT_EQ(menu->curDifficulty, c.after) << "button " << c.button;
        padEvent(backend::EventType::PadButtonUp, c.button);
        game->step();
    }
    press(FlxKey::RIGHT);
    EXPECT_EQ(menu->curDifficulty, 1) << "a key press is one step too";
}

TEST_F(MenusTest, TheRightArrowSitsPastEveryDifficultyWord) {
    auto menu = open<StoryMenuState>();
    // A reference to the menu's pointer, so it follows along if changeDifficulty() puts another
    // sprite there.
    const auto& word = menu->sprDifficulty;
    for (int diff = 0; diff < 3; ++diff) {
        SCOPED_TRACE(diff);
        menu->curDifficulty = diff;
        // The difficulty is written straight into the field, then this call without a step
        // refreshes the word and the arrows for it.
        menu->changeDifficulty();
        // Where the word is drawn: its place less its offset, as wide as its picture.
        const double wordRight = word->x - word->offset.x + word->frameWidth;
        EXPECT_GT(menu->rightArrow->x, wordRight);
        EXPECT_GT(word->x - word->offset.x, menu->leftArrow->x + menu->leftArrow->frameWidth);
    }
    EXPECT_LE(menu->rightArrow->x + menu->rightArrow->frameWidth, FlxG::width) << "and on screen";
}

TEST_F(MenusTest, ChoosingAWeekStartsARunWithFreshCounters) {
    // The first week starts its film; one player instance for the process keeps the plugins' own
    // lifetime allocations attributed to them.
    VlcPlayerContext::instanceOptions() = {"--aout=adummy", "--quiet", "--no-video-title-show"};
    // release() gives up ownership, so this instance is never destroyed, and the static makes it
    // just once. The options are set first so that they are there when it is created.
    static VlcPlayerContext* const keeper = std::make_unique<VlcPlayerContext>().release();
    if (!keeper->ready()) GTEST_SKIP() << "libVLC cannot start here";
    auto menu = open<StoryMenuState>();
    PlayState::isSM = true;
    // Counters start at 9 and isSM at true so that the zeros and the false below can only come
    // from selectWeek(), not from untouched defaults.
    PlayState::campaignScore = PlayState::campaignMisses = 9;
    PlayState::campaignSicks = PlayState::campaignGoods = PlayState::campaignBads = PlayState::campaignShits =
        9;
    PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = 9;
    // Moves from 1 to 2, so the stored difficulty is seen to come from the menu's choice and not
    // from its opening value.
    menu->changeDifficulty(1);
    menu->selectWeek();
    EXPECT_EQ(PlayState::storyPlaylist, StoryMenuState::weekData()[0]);
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_FALSE(PlayState::isSM) << "a free-play StepMania song leaves no trace in story mode";
    for (int counter : {PlayState::campaignScore, PlayState::campaignMisses, PlayState::campaignSicks,
                        PlayState::campaignGoods, PlayState::campaignBads, PlayState::campaignShits,
                        PlayState::sicks, PlayState::goods, PlayState::bads, PlayState::shits})
        EXPECT_EQ(counter, 0);
    EXPECT_TRUE(menu->isCutscene);
    EXPECT_TRUE(menu->grpWeekText->members[0]->isFlashing);
    EXPECT_EQ(PlayState::SONG["song"].get<std::string>(), "Hieroglyphic-Asshole");
}

TEST_F(MenusTest, AMissingWeekChartAlertsAndStaysOnTheMenu) {
    auto menu = open<StoryMenuState>();
    // A content tree without the week's charts.
    openfl::Assets::setRoot(folder->str());
    menu->selectWeek();
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].message, "Failed to load the song! Does the JSON exist?");
    EXPECT_EQ(game->alerts()[0].title, "Hieroglyphic-Asshole Chart");
    // Both flags have to stay down after a failed load, or the menu would go on as if a week had
    // been chosen.
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_FALSE(menu->isCutscene);
    game->step();
    EXPECT_TRUE(game->stateAs<StoryMenuState>());
}

TEST_F(MenusTest, ALockedWeekCannotBeChosen) {
    auto menu = open<StoryMenuState>();
    // The lock is put on the open menu, so selectWeek() itself has to refuse.
    StoryMenuState::weekUnlocked = {false};
    menu->selectWeek();
    EXPECT_FALSE(menu->selectedWeek);
    game->step();
    EXPECT_FALSE(menu->difficultySelectors->visible);
}

TEST_F(MenusTest, MainMenuSelectionIsLockedUntilTheFlyInEndsThenWraps) {
    auto menu = open<MainMenuState>();
    press(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0) << "the first second of the first visit";
    EXPECT_EQ(menu->menuItems->members[0]->animation.name(), "idle");
    // Just past the one-second fly-in. The flag turns true and the first item takes its selected
    // animation without a key press.
    game->stepFor(1.1);
    EXPECT_TRUE(MainMenuState::finishedFunnyMove);
    EXPECT_EQ(menu->menuItems->members[0]->animation.name(), "selected");
    // There are three items, 0 to 2, so going up from 0 lands on 2.
    press(FlxKey::UP);
    EXPECT_EQ(menu->curSelected, 2);
    press(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0);
}

TEST_F(MenusTest, APadAndAKeyInTheSameFrameMoveTheMainMenuTwiceAndThePadConfirms) {
    MainMenuState::finishedFunnyMove = true;
    MainMenuState::firstStart = false;
    auto menu = open<MainMenuState>();
    padEvent(backend::EventType::PadAdded);
    game->step();
    padEvent(backend::EventType::PadButtonDown, FlxGamepadInputID::DPAD_DOWN);
    // Both events arrive before one step. The pad moves 0 to 1 and the key 1 to 2; if the two were
    // merged into one press the selection would stop at 1.
    game->keyDown(FlxKey::DOWN, game->nowMs());
    game->step();
    EXPECT_EQ(menu->curSelected, 2);
    padEvent(backend::EventType::PadButtonUp, FlxGamepadInputID::DPAD_DOWN);
    game->keyUp(FlxKey::DOWN, game->nowMs());
    game->step();
    padEvent(backend::EventType::PadButtonDown, FlxGamepadInputID::A);
    game->step();
    EXPECT_TRUE(menu->selectedSomethin) << "the pad's accept button confirms";
}

TEST_F(MenusTest, MainMenuConfirmOpensTheChosenScreenWithAndWithoutFlashing) {
    struct Case {
        bool flashing;
        int downs;
        // A plain function pointer, so the lambdas capture nothing and get the game passed in.
        bool (*opened)(TestGame&);
    };
    const Case cases[] = {
        {true, 1, [](TestGame& g) { return g.stateAs<FreeplayState>() != nullptr; }},
        {false, 2, [](TestGame& g) { return g.stateAs<OptionsMenu>() != nullptr; }},
        {false, 0, [](TestGame& g) { return g.stateAs<StoryMenuState>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flashing " << c.flashing << " downs " << c.downs);
        MainMenuState::finishedFunnyMove = true;
        MainMenuState::firstStart = false;
        auto menu = open<MainMenuState>();
        save().set("flashing", c.flashing);
        for (int i = 0; i < c.downs; ++i)
            press(FlxKey::DOWN);
        press(FlxKey::ENTER);
        EXPECT_TRUE(menu->selectedSomethin);
        press(FlxKey::DOWN);
        press(FlxKey::ESCAPE);
        EXPECT_EQ(menu->curSelected, c.downs) << "input is ignored after confirming";
        game->step();
        // A flickering sprite may be in its hidden phase on this very frame, so being visible or
        // being in a flicker both count as flashing.
        EXPECT_EQ(menu->magenta->visible || FlxFlicker::isFlickering(menu->magenta), c.flashing);
        // The switch is delayed with and without flashing: after half a second the main menu is
        // still up, and two seconds later the chosen screen has replaced it.
        game->stepFor(0.5);
        EXPECT_TRUE(game->stateAs<MainMenuState>());
        game->stepFor(2);
        EXPECT_TRUE(c.opened(*game));
        // Without this the next open() would build its game while the old one still exists,
        // because the assignment frees the old one last.
        game.reset();
    }
}

TEST_F(MenusTest, TheVersionLineSitsWhollyInTheBottomLeftCorner) {
    for (bool watermarks : {true, false}) {
        // The flag as a start with this setting leaves it.
        FlxG::save.set("watermark", watermarks);
        Main::watermarks = watermarks;
        game.reset();
        auto menu = open<MainMenuState>();
        // Ends up as the last text in the menu, since a later match overwrites an earlier one; the
        // text check below confirms it is the version line.
        std::shared_ptr<FlxText> line;
        for (const auto& member : menu->members)
            if (auto text = std::dynamic_pointer_cast<FlxText>(member)) line = text;
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), MainMenuState::versionLine());
        EXPECT_TRUE(onScreen(*line));
        EXPECT_EQ(line->x, 5);
        EXPECT_DOUBLE_EQ(line->y + line->height, FlxG::height) << "as low as it goes";
    }
    // Static, and TearDown() here does not restore it.
    Main::watermarks = true;
}

TEST_F(MenusTest, MainMenuBackReturnsToTheTitleAndTheVersionLineFollowsWatermarks) {
    open<MainMenuState>();
    press(FlxKey::ESCAPE);
    game->stepFor(1);
    EXPECT_TRUE(game->stateAs<TitleState>());
    EXPECT_EQ(MainMenuState::versionLine(), "0.2.7.1 GRB - 1.6.2 Bryl Engine");
}

} // namespace
