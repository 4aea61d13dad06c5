/*
 * Checks how the players' control sets are built from the gamepads connected when
 * PlayerSettings::init runs, and how BrylEngineData::initSave then puts the saved layout on them
 * and notes an active pad. The tests run a blank game on a test backend: pad events are injected,
 * a step lets the game take them in, and init comes after that, since the bindings follow the pads
 * active at that moment. The players are static state, so the fixture resets them before and after
 * a test.
 */
#include "PlayerSettings.h"

#include "BlankState.h"
#include "KeyBinds.h"
#include "SettingsSlot.h"
#include "flixel/FlxG.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "support/TestGame.h"

namespace {

namespace Pad = FlxGamepadInputID;

class PlayerSettingsTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        PlayerSettings::reset();
        game = TestGame::start<BlankState>();
        logging::startRecording();
    }
    // The players go while the game still exists, and the base class, set up first, is torn down
    // last.
    void TearDown() override {
        PlayerSettings::reset();
        game.reset();
        SettingsSlot::TearDown();
    }

    // The event carries the game's own clock time. Callers follow it with a step, in which the
    // game handles it.
    void padEvent(backend::EventType type, int device, int button = 0) {
        backend::Event e;
        e.type = type;
        e.padId = device;
        e.button = button;
        e.timestamp = game->nowMs();
        game->backend().inject(e);
    }
    // Connects pads for the given backend devices, then unplugs the first ones, so the pads left keep
    // ids that do not start at 0.
    void connect(int pads, int unplugged = 0) {
        // Device numbers start at 100, away from the ids the game gives out: connect(4, 2) adds
        // devices 100 to 103, removes 100 and 101, and leaves ids 2 and 3 active.
        for (int d = 0; d < pads; ++d)
            padEvent(backend::EventType::PadAdded, 100 + d);
        for (int d = 0; d < unplugged; ++d)
            padEvent(backend::EventType::PadRemoved, 100 + d);
        game->step();
    }

    std::unique_ptr<TestGame> game;
};

TEST_F(PlayerSettingsTest, WithoutGamepadsOnlyPlayerOneIsMade) {
    PlayerSettings::init();
    // A repeated init must not add a second player.
    PlayerSettings::init();
    ASSERT_TRUE(PlayerSettings::player1);
    EXPECT_FALSE(PlayerSettings::player2);
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(PlayerSettings::player1->id, 0);
    EXPECT_EQ(PlayerSettings::player1->controls->name, "player0");
    // Pad 0 is recorded as added even with no pad connected, yet it has no button for RESET.
    EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded, std::vector<int>{0});
    EXPECT_TRUE(PlayerSettings::player1->controls->getInputsFor(Control::RESET, Device::Gamepad(0)).empty());
}

TEST_F(PlayerSettingsTest, ActiveGamepadsAreBoundByTheirOwnIds) {
    struct Case {
        int pads, unplugged;
        std::vector<int> ids; // of the active pads, in order
    };
    const Case cases[] = {{1, 0, {0}}, {2, 1, {1}}, {2, 0, {0, 1}}, {4, 2, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pads) + " pads, " + std::to_string(c.unplugged) + " unplugged");
        // A new game is needed per case, because the expected ids count from 0 again.
        PlayerSettings::reset();
        game.reset();
        game = TestGame::start<BlankState>();
        logging::startRecording();
        connect(c.pads, c.unplugged);
        ASSERT_EQ(FlxG::gamepads.numActiveGamepads(), static_cast<int>(c.ids.size()));

        PlayerSettings::init();
        auto p1 = PlayerSettings::player1->controls;
        EXPECT_EQ(p1->getInputsFor(Control::RESET, Device::Gamepad(c.ids[0])), std::vector<int>{Pad::Y});
        EXPECT_EQ(p1->gamepadsAdded.back(), c.ids[0]);
        if (c.ids.size() == 2) {
            ASSERT_TRUE(PlayerSettings::player2);
            EXPECT_EQ(PlayerSettings::numPlayers, 2);
            EXPECT_EQ(PlayerSettings::player2->controls->name, "player1");
            EXPECT_EQ(PlayerSettings::player2->controls->keyboardScheme.kind, KeyboardScheme::Kind::None);
            EXPECT_EQ(
                PlayerSettings::player2->controls->getInputsFor(Control::RESET, Device::Gamepad(c.ids[1])),
                std::vector<int>{Pad::Y});
        } else {
            EXPECT_FALSE(PlayerSettings::player2);
        }
    }
}

TEST_F(PlayerSettingsTest, TheSavedLayoutGoesToPadZeroWhicheverPadsAreConnected) {
    // Pad 1 alone: the set's own default layout is on it, the saved layout stays on pad 0.
    connect(2, 1);
    PlayerSettings::init();
    auto controls = PlayerSettings::player1->controls;
    // Two inputs on pad 1 against one on pad 0 tell the default layout from the saved one.
    EXPECT_EQ(controls->getInputsFor(Control::UP, Device::Gamepad(1)),
              (std::vector<int>{Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}));
    EXPECT_EQ(controls->getInputsFor(Control::UP, Device::Gamepad(0)), std::vector<int>{Pad::DPAD_UP});
    save().set("gpupBind", "Y");
    // The set made earlier is changed in place: controls was taken before this call, and UP on pad
    // 0 moves from DPAD_UP to Y.
    BrylEngineData::initSave();
    EXPECT_EQ(controls->getInputsFor(Control::UP, Device::Gamepad(0)), std::vector<int>{Pad::Y});
    EXPECT_EQ(controls->gamepadsAdded.back(), 0);

    // A pad connecting now takes the lowest free id, 0, and plays the saved layout.
    padEvent(backend::EventType::PadAdded, 102);
    game->step();
    padEvent(backend::EventType::PadButtonDown, 102, Pad::Y);
    game->step();
    EXPECT_TRUE(controls->UP_P());
}

TEST_F(PlayerSettingsTest, SettingsStartUpNotesTheLastActiveGamepad) {
    PlayerSettings::init();
    BrylEngineData::initSave();
    EXPECT_FALSE(KeyBinds::gamepad);
    connect(1);
    padEvent(backend::EventType::PadButtonDown, 100, Pad::A);
    game->step();
    BrylEngineData::initSave();
    EXPECT_TRUE(KeyBinds::gamepad);
    // The flag is static and the fixture does not reset it, so the test puts it back itself.
    KeyBinds::gamepad = false;
}

} // namespace
