/*
 * Runs the key-binding menu as a substate over a live options screen, feeding it keyboard taps and
 * injected pad events frame by frame. A test opens the menu in keyboard or gamepad mode, then
 * takes a lane through the states "select", "input" and "waiting" until a key or button lands in
 * it. Results are read from the menu's lane arrays, from the save and from player one's Controls,
 * which have to agree after a rebinding. The gamepad flag and the player settings are static, so
 * they are cleared both before and after a test.
 */
#include "KeyBindMenu.h"

#include "KeyBinds.h"
#include "OptionsMenu.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/text/FlxText.h"
#include "support/TestGame.h"

namespace {

namespace Pad = FlxGamepadInputID;

// The options screen with the key-binding menu open over it, driven frame by frame.
class KeyBindMenuTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        PlayerSettings::reset();
        // The TAB test leaves this flag true after its menu has closed; without the reset a later
        // test would start out in gamepad mode.
        KeyBinds::gamepad = false;
    }
    void TearDown() override {
        // Teardown runs in the reverse order of setup: the game ends while the player settings and
        // the save slot are still there.
        game.reset();
        PlayerSettings::reset();
        KeyBinds::gamepad = false;
        SettingsSlot::TearDown();
    }

    // Settings and save are initialised before the menu is constructed, and the closing step()
    // lets the substate open. The caller gets a menu that already reacts to the next key.
    void open() {
        game = TestGame::start<OptionsMenu>();
        logging::startRecording();
        PlayerSettings::init();
        BrylEngineData::initSave();
        menu = std::make_shared<KeyBindMenu>();
        game->state()->openSubState(menu);
        game->step();
    }
    void press(int key) {
        game->tap(key);
        game->step();
    }
    // Only injects the event and runs no frame, so a test can place a pad event in the same frame
    // as a keyboard tap. The fixed padId makes all events come from one pad.
    void padEvent(backend::EventType type, int button = 0) {
        backend::Event e;
        e.type = type;
        e.padId = 100;
        e.button = button;
        e.timestamp = game->nowMs();
        game->backend().inject(e);
    }
    // Takes two frames, one for the press and one for the release, so the button is up again
    // before the same one is pressed a second time.
    void padPress(int button) {
        padEvent(backend::EventType::PadButtonDown, button);
        game->step();
        padEvent(backend::EventType::PadButtonUp, button);
        game->step();
    }
    // Selects a lane, starts the rebinding (two frames: input, then waiting) and presses the new key.
    void rebind(int lane, int key) {
        // DOWN wraps from lane 3 to lane 0, so a lane above the current one is reached too: from 3
        // to 1 takes two presses. A lane outside 0 to 3 would loop forever.
        while (menu->curSelected != lane)
            press(FlxKey::DOWN);
        press(FlxKey::ENTER);
        game->step();
        // ASSERT_EQ returns from the function it stands in, hence the void helper. On failure the
        // new key is not pressed, but the calling test goes on.
        ASSERT_EQ(menu->state, "waiting");
        press(key);
    }
    // An emptied lane becomes the text "null", so one vector comparison covers both bound and
    // unbound lanes.
    std::vector<std::string> shownKeys() const {
        std::vector<std::string> out;
        for (const auto& k : menu->keys)
            out.push_back(k ? *k : "null");
        return out;
    }
    const std::string& info() const { return menu->infoText->text(); }

    // The menu opened in gamepad mode with one pad connected (and last active).
    void openWithPad() {
        game = TestGame::start<OptionsMenu>();
        logging::startRecording();
        padEvent(backend::EventType::PadAdded);
        game->step();
        padPress(Pad::A); // the pad becomes the last active one
        PlayerSettings::init();
        BrylEngineData::initSave();
        // SetUp() leaves the flag false and no helper sets it, so in a fresh test this shows that
        // starting with a pad connected is enough to turn gamepad mode on.
        ASSERT_TRUE(KeyBinds::gamepad);
        menu = std::make_shared<KeyBindMenu>();
        game->state()->openSubState(menu);
        game->step();
    }
    // Starts a gamepad rebinding of a lane (START counts from the eleventh frame on).
    void padRebind(int lane) {
        // Long enough to get past the first ten frames of a new menu; in a menu that has been open
        // longer the wait changes nothing.
        game->stepFor(0.2);
        while (menu->curSelected != lane)
            padPress(Pad::DPAD_DOWN);
        padPress(Pad::START);
        game->step();
        ASSERT_EQ(menu->state, "waiting");
    }

    std::unique_ptr<TestGame> game;
    std::shared_ptr<KeyBindMenu> menu;
};

TEST_F(KeyBindMenuTest, OpeningFillsMissingLanesAndBlocksTheOptionsScreen) {
    game = TestGame::start<OptionsMenu>();
    // Built by hand instead of through open(), to look at the menu between construction and
    // opening: keys[2] is still empty here and holds W one frame later.
    menu = std::make_shared<KeyBindMenu>();
    EXPECT_FALSE(menu->keys[2].has_value());
    game->state()->openSubState(menu);
    game->step();
    // The lane order is left, down, up, right, so lane 1 belongs to downBind and lane 2 to upBind
    // in the tests below.
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A", "S", "W", "D"}));
    EXPECT_FALSE(OptionsMenu::instance->acceptInput);
    EXPECT_EQ(
        menu->keyTextDisplay->text(),
        "\n\n> LEFT: A / LEFT ARROW\n  DOWN: S / DOWN ARROW\n  UP: W / UP ARROW\n  RIGHT: D / RIGHT ARROW\n");
    menu->quit();
    EXPECT_EQ(save().getString("upBind"), "W");
}

TEST_F(KeyBindMenuTest, NewKeyIsStoredSavedAndBoundAtOnce) {
    open();
    rebind(1, FlxKey::J);
    EXPECT_EQ(menu->state, "select");
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A", "J", "W", "D"}));
    EXPECT_EQ(save().getString("downBind"), "J");
    // The arrow key stays as the second binding of the lane; rebinding replaces only the first.
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::DOWN, Device::Keys()),
              (std::vector<int>{FlxKey::J, FlxKey::DOWN}));
    // Flushed: the binding survives a restart.
    FlxSave reloaded;
    // A second FlxSave on the same slot reads what is on disk, so it finds J only if the menu has
    // flushed and not merely changed the save in memory.
    ASSERT_TRUE(reloaded.bind("grooba", "wrenfield88"));
    EXPECT_EQ(reloaded.getString("downBind"), "J");
}

TEST_F(KeyBindMenuTest, KeyAlreadyOnAnotherLaneMovesAndTheEmptiedLaneFallsBackOnSave) {
    open();
    // A is the left lane's default. Giving it to lane 1 empties lane 0, since a key can stand on
    // one lane of the menu at a time.
    rebind(1, FlxKey::A);
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"null", "A", "W", "D"}));
    // The saved left lane was missing, so the check gave it its default again.
    EXPECT_EQ(save().getString("leftBind"), "A");
}

TEST_F(KeyBindMenuTest, RefusedKeysRestoreTheLaneAndSayWhy) {
    struct Case {
        int key;
        const char* name;
    };
    // ENTER puts the default back and ESCAPE cancels, so they never reach the refusal.
    const Case cases[] = {{FlxKey::NUMPADFOUR, "NUMPADFOUR"},
                          {FlxKey::TAB, "TAB"},
                          {FlxKey::SPACE, "SPACE"},
                          {FlxKey::BACKSPACE, "BACKSPACE"}};
    open();
    // With K in the lane, a restored key can be told from the default W.
    rebind(2, FlxKey::K);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebind(2, c.key);
        EXPECT_EQ(menu->state, "select");
        EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A", "S", "K", "D"}));
        EXPECT_EQ(save().getString("upBind"), "K");
        // The info text follows one frame after the refusal, so it needs a step beyond the one
        // inside press().
        game->step();
        EXPECT_NE(info().find(std::string(c.name) + " is blacklisted!"), std::string::npos) << info();
    }
    // A later good key clears the warning.
    rebind(2, FlxKey::L);
    game->step();
    EXPECT_EQ(info().find("blacklisted"), std::string::npos);
    EXPECT_EQ(save().getString("upBind"), "L");
}

TEST_F(KeyBindMenuTest, EscapeWhileWaitingRestoresAndEnterPutsTheDefaultBack) {
    open();
    // P differs from the default D, so the two ways out give different results: ESCAPE brings P
    // back, ENTER gives D.
    rebind(3, FlxKey::P);
    rebind(3, FlxKey::ESCAPE);
    EXPECT_EQ(menu->state, "select");
    EXPECT_EQ(shownKeys()[3], "P");
    rebind(3, FlxKey::ENTER);
    EXPECT_EQ(shownKeys()[3], "D");
    EXPECT_EQ(save().getString("rightBind"), "D");
}

TEST_F(KeyBindMenuTest, PlaceholderIsNeverSaved) {
    open();
    // Stops halfway through what rebind() does, because the "?" stands in the lane only until a
    // key arrives.
    press(FlxKey::ENTER);
    game->step();
    ASSERT_EQ(menu->keys[0], std::optional<std::string>("?"));
    menu->save();
    EXPECT_EQ(save().getString("leftBind"), "A");
}

TEST_F(KeyBindMenuTest, SelectionWrapsAroundTheFourLanes) {
    open();
    press(FlxKey::UP);
    EXPECT_EQ(menu->curSelected, 3);
    press(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0);
}

TEST_F(KeyBindMenuTest, TabSwitchesToGamepadModeForGood) {
    open();
    press(FlxKey::TAB);
    EXPECT_TRUE(KeyBinds::gamepad);
    EXPECT_EQ(menu->keyTextDisplay->text(),
              "\n\n> LEFT: DPAD_LEFT\n  DOWN: DPAD_DOWN\n  UP: DPAD_UP\n  RIGHT: DPAD_RIGHT\n");
    game->step();
    // rfind() from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(info().rfind("Current Mode: GAMEPAD.", 0), 0u) << info();
    press(FlxKey::ESCAPE);
    game->stepFor(1.5);
    EXPECT_FALSE(game->state()->subState);
    EXPECT_TRUE(KeyBinds::gamepad);
}

TEST_F(KeyBindMenuTest, GamepadRebindingUsesTheButtonPressed) {
    openWithPad();

    padPress(Pad::START); // ignored in the first ten frames
    EXPECT_EQ(menu->state, "select");
    game->stepFor(0.2);
    padPress(Pad::START);
    game->step();
    ASSERT_EQ(menu->state, "waiting");
    padPress(Pad::Y);
    EXPECT_EQ(menu->gpKeys[0], std::optional<std::string>("Y"));
    EXPECT_EQ(save().getString("gpleftBind"), "Y");
    // The backend's pad id 100 is gamepad 0 to the Controls. A pad lane has a single binding, with
    // no fixed second one like the keyboard's arrows.
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::LEFT, Device::Gamepad(0)),
              std::vector<int>{Pad::Y});
}

TEST_F(KeyBindMenuTest, WhileWaitingForAButtonEscapeRestoresAndStartPutsTheDefaultBack) {
    openWithPad();
    padRebind(2);
    padPress(Pad::X);
    ASSERT_EQ(menu->gpKeys[2], std::optional<std::string>("X"));

    padRebind(2);
    EXPECT_EQ(menu->gpKeys[2], std::optional<std::string>("?"));
    press(FlxKey::ESCAPE);
    EXPECT_EQ(menu->state, "select");
    EXPECT_EQ(menu->gpKeys[2], std::optional<std::string>("X"));

    padRebind(2);
    padPress(Pad::START);
    EXPECT_EQ(menu->state, "select");
    EXPECT_EQ(menu->gpKeys[2], std::optional<std::string>("DPAD_UP"));
    EXPECT_EQ(save().getString("gpupBind"), "DPAD_UP");
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::UP, Device::Gamepad(0)),
              std::vector<int>{Pad::DPAD_UP});
}

TEST_F(KeyBindMenuTest, TheTriggersLeaveOrResetTheKeyboardLanesAndLeave) {
    struct Case {
        int button;
        // F is stored beforehand, so the first lane tells the triggers apart: the left one keeps
        // F, the right one brings back A.
        std::vector<std::string> keysAfter;
    } cases[] = {{Pad::LEFT_TRIGGER, {"F", "S", "W", "D"}}, {Pad::RIGHT_TRIGGER, {"A", "S", "W", "D"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        save().set("leftBind", "F");
        openWithPad();
        game->stepFor(0.2);
        padPress(c.button);
        EXPECT_EQ(menu->state, "exiting");
        EXPECT_EQ(shownKeys(), c.keysAfter);
        EXPECT_EQ(save().getString("leftBind"), c.keysAfter[0]);
        EXPECT_TRUE(OptionsMenu::instance->acceptInput);
        game->stepFor(1.2);
        EXPECT_FALSE(game->state()->subState);
        // TearDown() runs once, after both rounds, so a round ends its own game and player before
        // the next one starts.
        game.reset();
        PlayerSettings::reset();
    }
}

TEST_F(KeyBindMenuTest, ThePadIsReadAfterTheKeyboardInTheSameFrame) {
    openWithPad();
    game->stepFor(0.2);
    // Keyboard ENTER starts a rebinding; the pad's DPAD_DOWN in that frame still moves the selection.
    game->tap(FlxKey::ENTER);
    padEvent(backend::EventType::PadButtonDown, Pad::DPAD_DOWN);
    game->step();
    padEvent(backend::EventType::PadButtonUp, Pad::DPAD_DOWN);
    EXPECT_EQ(menu->curSelected, 1);
    // "input" lasts one frame between ENTER and "waiting", which is why the helpers step once more
    // before they expect "waiting".
    EXPECT_EQ(menu->state, "input");
    game->step();
    ASSERT_EQ(menu->state, "waiting");
    press(FlxKey::ESCAPE);
    ASSERT_EQ(menu->state, "select");

    // Escape and the left trigger together: the menu leaves once and closes once.
    game->tap(FlxKey::ESCAPE);
    padEvent(backend::EventType::PadButtonDown, Pad::LEFT_TRIGGER);
    game->step();
    EXPECT_EQ(menu->state, "exiting");
    game->stepFor(1.2);
    EXPECT_FALSE(game->state()->subState);
}

TEST_F(KeyBindMenuTest, LeavingSavesUnblocksAndClosesAfterTheFade) {
    open();
    rebind(0, FlxKey::F);
    press(FlxKey::ESCAPE);
    EXPECT_EQ(menu->state, "exiting");
    // The options screen takes input again as soon as the fade starts, while the menu is still its
    // substate.
    EXPECT_TRUE(OptionsMenu::instance->acceptInput);
    press(FlxKey::ENTER); // no reaction while fading out
    EXPECT_EQ(menu->state, "exiting");
    // These two waits bracket the fade: the menu is still there after one second and gone 0.2
    // seconds later.
    game->stepFor(1.0);
    EXPECT_TRUE(game->state()->subState);
    game->stepFor(0.2);
    EXPECT_FALSE(game->state()->subState);
    EXPECT_EQ(save().getString("leftBind"), "F");
}

TEST_F(KeyBindMenuTest, BackspaceResetsTheKeyboardLanesAndLeaves) {
    open();
    rebind(0, FlxKey::F);
    // BACKSPACE resets only from "select"; pressed while a lane is waiting, it is refused as a
    // key.
    press(FlxKey::BACKSPACE);
    EXPECT_EQ(menu->state, "exiting");
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A", "S", "W", "D"}));
    EXPECT_EQ(save().getString("leftBind"), "A");
}

} // namespace
