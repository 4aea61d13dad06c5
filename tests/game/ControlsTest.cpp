/*
 * Checks how a Controls object turns saved key names, keyboard schemes and gamepad defaults into a
 * list of inputs per action, and how its queries answer as keys go down and up. Bindings are
 * compared as text: describe() flattens an action's inputs, while pad() and key() write the same
 * format by hand, so the three must agree on it. Tests that only inspect bindings need no game;
 * those that read key state call startGame() first and then drive frames through it. Saved names
 * have to be set before a Controls is constructed, because construction already loads them.
 */
#include "Controls.h"

#include "BlankState.h"
#include "KeyBinds.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "support/TestGame.h"

namespace {

namespace Pad = FlxGamepadInputID;

// "pad<id>:<button>@<trigger>" or "key:<code>@<trigger>", in input order.
std::vector<std::string> describe(const Controls::ActionPtr& action) {
    std::vector<std::string> out;
    for (const auto& input : action->inputs) {
        // The trigger is written as its integer value, so the held, just-pressed and just-released
        // bindings of one key give three different strings.
        const std::string at = "@" + std::to_string(static_cast<int>(input->trigger));
        // Only a gamepad input carries its device id in the text; any other device is written as a
        // key.
        if (input->device == FlxInputDevice::GAMEPAD)
            out.push_back("pad" + std::to_string(input->deviceID) + ":" + std::to_string(input->inputID) +
                          at);
        else
            out.push_back("key:" + std::to_string(input->inputID) + at);
    }
    return out;
}

// Builds the text that describe() gives for a gamepad input, so pad(5, 2) is "pad0:5@2". The id
// defaults to 0, the pad that a new Controls lists.
std::string pad(int button, int trigger, int id = 0) {
    return "pad" + std::to_string(id) + ":" + std::to_string(button) + "@" + std::to_string(trigger);
}
// The keyboard counterpart of pad(): key(65, 2) is "key:65@2".
std::string key(int code, int trigger) {
    return "key:" + std::to_string(code) + "@" + std::to_string(trigger);
}

// Adds an optional running game to the settings fixture. The pointer stays null in tests that do
// not call startGame(), and resetting a null pointer does nothing, so one TearDown serves both
// kinds.
class ControlsTest : public SettingsSlot {
protected:
    void TearDown() override {
        // The game is destroyed first, while the settings fixture is still in place.
        game.reset();
        SettingsSlot::TearDown();
    }
    // A running game, so the keyboard state changes frame by frame.
    void startGame() {
        game = TestGame::start<BlankState>();
        logging::startRecording();
    }
    std::unique_ptr<TestGame> game;
};

// Two saved names differ from the defaults and the other rows show the defaults, so an override
// that reached the wrong action would be noticed.
TEST_F(ControlsTest, LoadedBindingsPutGamepadButtonsBeforeKeysInEveryAction) {
    save().set("upBind", "I");
    save().set("killBind", "q"); // lower case binds the same key
    Controls controls("player0", KeyboardScheme::Solo());
    struct Row {
        Controls::ActionPtr action;
        std::vector<std::string> inputs;
    };
    const int P = FlxInputState::PRESSED, JP = FlxInputState::JUST_PRESSED, JR = FlxInputState::JUST_RELEASED;
    // _up and _upP share their button and keys and differ only in the trigger. _reset has no pad
    // button in this layout, and _cheat has no input at all.
    const Row rows[] = {
        {controls._up, {pad(Pad::DPAD_UP, P), key(FlxKey::I, P), key(FlxKey::UP, P)}},
        {controls._left, {pad(Pad::DPAD_LEFT, P), key(FlxKey::A, P), key(FlxKey::LEFT, P)}},
        {controls._right, {pad(Pad::DPAD_RIGHT, P), key(FlxKey::D, P), key(FlxKey::RIGHT, P)}},
        {controls._down, {pad(Pad::DPAD_DOWN, P), key(FlxKey::S, P), key(FlxKey::DOWN, P)}},
        {controls._upP, {pad(Pad::DPAD_UP, JP), key(FlxKey::I, JP), key(FlxKey::UP, JP)}},
        {controls._downR, {pad(Pad::DPAD_DOWN, JR), key(FlxKey::S, JR), key(FlxKey::DOWN, JR)}},
        {controls._accept,
         {pad(Pad::A, JP), key(FlxKey::Z, JP), key(FlxKey::SPACE, JP), key(FlxKey::ENTER, JP)}},
        {controls._back, {pad(Pad::B, JP), key(FlxKey::BACKSPACE, JP), key(FlxKey::ESCAPE, JP)}},
        {controls._pause, {pad(Pad::START, JP), key(FlxKey::ENTER, JP), key(FlxKey::ESCAPE, JP)}},
        {controls._reset, {key(FlxKey::Q, JP)}},
        {controls._cheat, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action->name);
        EXPECT_EQ(describe(row.action), row.inputs);
    }
    EXPECT_EQ(controls.gamepadsAdded, std::vector<int>{0});
    // All actions are registered by name, more than the eleven sampled in the table.
    EXPECT_EQ(controls.byName.size(), 17u);
}

// Loading must replace what is bound, not add to it. An extra pad, a cheat key and five scheme
// changes are piled up, and a single loadKeyBinds() has to bring every action back to the first
// snapshot.
TEST_F(ControlsTest, ReloadingGivesIdenticalBindingsWhateverCameBefore) {
    Controls controls("player0");
    // Captures by reference, so each call reads the bindings of that moment. Actions are matched
    // by their position in digitalActions, which therefore has to keep its order.
    auto snapshot = [&] {
        std::vector<std::vector<std::string>> all;
        for (const auto& action : controls.digitalActions)
            all.push_back(describe(action));
        return all;
    };
    const auto once = snapshot();
    controls.addDefaultGamepad(2);
    controls.bindKeys(Control::CHEAT, {FlxKey::C});
    for (KeyboardScheme scheme :
         {KeyboardScheme::Solo(), KeyboardScheme::Duo(true), KeyboardScheme::Duo(false),
          KeyboardScheme::None(), KeyboardScheme::Custom()})
        controls.setKeyboardScheme(scheme, true);
    controls.loadKeyBinds();
    EXPECT_EQ(snapshot(), once);
    // The ids stay listed, less the first 0, with a 0 at the end.
    EXPECT_EQ(controls.gamepadsAdded, (std::vector<int>{2, 0}));
}

TEST_F(ControlsTest, TriggersFollowTheKeyOverFrames) {
    startGame();
    Controls controls("player0");
    // FlxKey::NONE in down or up means that no such event is sent in that frame.
    struct Frame {
        int down = FlxKey::NONE;
        int up = FlxKey::NONE;
        bool held, pressed, released;
    };
    // W goes down in frame 0 and frame 1 sends nothing, yet held stays true: the state carries
    // over until the key-up in frame 2, where only released is true.
    const Frame frames[] = {
        {FlxKey::W, FlxKey::NONE, true, true, false},     // goes down
        {FlxKey::NONE, FlxKey::NONE, true, false, false}, // held
        {FlxKey::NONE, FlxKey::W, false, false, true},    // comes up
        {FlxKey::NONE, FlxKey::NONE, false, false, false},
        {FlxKey::UP, FlxKey::NONE, true, true, false}, // the arrow always works
    };
    int i = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(i++));
        // Events go in before step(), so the frame being stepped is the one that sees them, and
        // the flags are read after it.
        if (f.down != FlxKey::NONE) game->keyDown(f.down, game->nowMs());
        if (f.up != FlxKey::NONE) game->keyUp(f.up, game->nowMs());
        game->step();
        EXPECT_EQ(controls.UP(), f.held);
        EXPECT_EQ(controls.UP_P(), f.pressed);
        EXPECT_EQ(controls.UP_R(), f.released);
        // A press for UP must not reach the neighbouring action.
        EXPECT_FALSE(controls.DOWN() || controls.DOWN_P() || controls.DOWN_R());
        EXPECT_FALSE(controls.CHEAT());
    }
}

TEST_F(ControlsTest, EnterAndEscapeEachAnswerTwoMenuActions) {
    startGame();
    Controls controls("player0");
    struct Case {
        int key;
        bool accept, back, pause;
    };
    // ENTER is bound to accept and pause, ESCAPE to back and pause. R answers none of the three
    // and is there for RESET() below.
    const Case cases[] = {{FlxKey::ENTER, true, false, true},
                          {FlxKey::ESCAPE, false, true, true},
                          {FlxKey::SPACE, true, false, false},
                          {FlxKey::BACKSPACE, false, true, false},
                          {FlxKey::R, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FlxKey::toString(c.key));
        game->keyDown(c.key, game->nowMs());
        game->step();
        EXPECT_EQ(controls.ACCEPT(), c.accept);
        EXPECT_EQ(controls.BACK(), c.back);
        EXPECT_EQ(controls.PAUSE(), c.pause);
        // The lookup by name has to agree with the method within the same frame.
        EXPECT_EQ(controls.checkByName("pause"), c.pause);
        EXPECT_EQ(controls.RESET(), c.key == FlxKey::R);
        // A just-pressed action lasts one frame.
        game->step();
        // The key is still down here, so these turn false because a frame has passed, not because
        // of a release.
        EXPECT_FALSE(controls.ACCEPT() || controls.BACK() || controls.PAUSE());
        // Released and stepped, so the next case starts with no key held over from this one.
        game->keyUp(c.key, game->nowMs());
        game->step();
    }
}

TEST_F(ControlsTest, UnknownSavedNameBindsNoKeyThatAnyPressReaches) {
    startGame();
    save().set("upBind", "NOT_A_KEY");
    Controls controls("player0");
    // The unknown name becomes FlxKey::NONE and keeps its place ahead of the fixed arrow key.
    EXPECT_EQ(controls.getInputsFor(Control::UP, Device::Keys()),
              (std::vector<int>{FlxKey::NONE, FlxKey::UP}));
    // A key the backend has no code for arrives as -1 too.
    for (int code : {FlxKey::NONE, FlxKey::A, FlxKey::W, FlxKey::NUMPADZERO, FlxKey::F12, FlxKey::MENU})
        game->keyDown(code, game->nowMs());
    game->step();
    // W, the default that the saved name replaced, is among the keys now down, and the arrow is
    // not. A true here would mean that W was still bound or that the NONE binding had matched the
    // NONE press.
    EXPECT_FALSE(controls.UP());
    EXPECT_FALSE(controls.UP_P());
    EXPECT_EQ(controls.getDialogueName(controls._reset), "[R]");
}

TEST_F(ControlsTest, NamesOfBindingsAndUnknownLookupsNeverThrow) {
    Controls controls("player0");
    // The pad button comes first in accept, so its name is given in round brackets. Reset has only
    // a key, which gives square brackets, and the capital letter in its token does no harm.
    EXPECT_EQ(controls.getDialogueNameFromToken("accept"), "(A)");
    EXPECT_EQ(controls.getDialogueNameFromToken("Reset"), "[R]");
    // Cleared so that the count at the end covers only the three calls that follow: cheat, which
    // has no input to name, and jump twice, which is no action.
    logging::clearRecorded();
    EXPECT_EQ(controls.getDialogueNameFromToken("cheat"), "");
    EXPECT_EQ(controls.getDialogueNameFromToken("jump"), "");
    EXPECT_FALSE(controls.checkByName("jump"));
    EXPECT_EQ(linesFrom("source/Controls").size(), 3u);
}

TEST_F(ControlsTest, RemovingAndReplacingBindings) {
    Controls controls("player0");
    // F1 is not bound to UP and must be passed over quietly. W has to go from the just-released
    // action too, not only from the held one.
    controls.unbindKeys(Control::UP, {FlxKey::W, FlxKey::F1});
    EXPECT_EQ(describe(controls._upR),
              (std::vector<std::string>{pad(Pad::DPAD_UP, FlxInputState::JUST_RELEASED),
                                        key(FlxKey::UP, FlxInputState::JUST_RELEASED)}));
    // The third argument is the input to add, the fourth the one to remove. Adding and removing X
    // changes nothing, and nullopt with Z only removes, so {Z, SPACE, ENTER} ends as {SPACE,
    // ENTER}.
    controls.replaceBinding(Control::ACCEPT, Device::Keys(), FlxKey::X, FlxKey::X);
    controls.replaceBinding(Control::ACCEPT, Device::Keys(), std::nullopt, FlxKey::Z);
    EXPECT_EQ(controls.getInputsFor(Control::ACCEPT, Device::Keys()),
              (std::vector<int>{FlxKey::SPACE, FlxKey::ENTER}));
    controls.replaceBinding(Control::BACK, Device::Gamepad(0), Pad::Y, Pad::B);
    EXPECT_EQ(controls.getInputsFor(Control::BACK, Device::Gamepad(0)), std::vector<int>{Pad::Y});

    // The default pad layout has Y for RESET, while pad 0, bound along with the saved keys, has no
    // button for it. Asking by device id keeps the two apart.
    controls.addDefaultGamepad(3);
    EXPECT_EQ(controls.getInputsFor(Control::RESET, Device::Gamepad(3)), std::vector<int>{Pad::Y});
    EXPECT_TRUE(controls.getInputsFor(Control::RESET, Device::Gamepad(0)).empty());
    // Adding a listed id moves it to the end: {0, 3} becomes {3, 0}. The literal variant below
    // appends without that step, so 3 is then listed twice.
    controls.addGamepad(0, {});
    EXPECT_EQ(controls.gamepadsAdded, (std::vector<int>{3, 0}));
    controls.addGamepadLiteral(3, {});
    EXPECT_EQ(controls.gamepadsAdded, (std::vector<int>{3, 0, 3}));
    // Called without an id, this takes the inputs of every pad off the actions but leaves the id
    // list as it was.
    controls.removeGamepad();
    EXPECT_EQ(controls.gamepadsAdded, (std::vector<int>{3, 0, 3}));
    for (const auto& action : controls.digitalActions)
        for (const auto& input : action->inputs)
            EXPECT_NE(input->device, FlxInputDevice::GAMEPAD);
}

TEST_F(ControlsTest, MergingKeyboardSchemes) {
    using K = KeyboardScheme::Kind;
    struct Case {
        K start, merged, result;
    };
    // None gives way to whatever is merged into it and changes nothing when merged in. Two other
    // kinds make Custom, even when both are Solo.
    const Case cases[] = {{K::None, K::Solo, K::Solo},
                          {K::Solo, K::Solo, K::Custom},
                          {K::Duo, K::Solo, K::Custom},
                          {K::Solo, K::None, K::Solo},
                          {K::None, K::None, K::None}};
    Controls controls("player0");
    for (const Case& c : cases) {
        // The field is set directly, so one object can serve every case from its own starting
        // kind.
        controls.keyboardScheme = {c.start, false};
        controls.mergeKeyboardScheme({c.merged, false});
        EXPECT_EQ(controls.keyboardScheme.kind, c.result);
    }
}

TEST_F(ControlsTest, CopyingSharesInputsAndGamepadIds) {
    Controls from("player0");
    Controls to("player1");
    // Emptied first, so the keys found afterwards can only have come from the copy.
    to.removeKeyboard();
    to.removeGamepad();
    to.copyFrom(from, Device::Keys());
    EXPECT_EQ(to.getInputsFor(Control::UP, Device::Keys()), (std::vector<int>{FlxKey::W, FlxKey::UP}));
    // Both actions must hold the very same input object, not an equal one.
    EXPECT_EQ(to._up->inputs.back(), from._up->inputs.back());
    from.addDefaultGamepad(4);
    Controls other("player2");
    from.copyTo(other);
    // The target already lists 0 and the source lists {0, 4}; the shared id must not appear twice.
    EXPECT_EQ(other.gamepadsAdded, (std::vector<int>{0, 4}));
}

} // namespace
