/*
 * Checks how a gamepad manager turns device events into pads with small ids, and their buttons,
 * sticks and triggers into per-frame states. Most cases feed events to a manager of their own,
 * update it once per frame and query the manager or a pad taken from it. The last case starts a
 * whole game on the headless backend instead, to check that pads announced before the start are
 * already counted when the first screen is created.
 */
#include <gtest/gtest.h>

#include "engine/input/InputTestSupport.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/input/gamepad/FlxGamepadManager.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "support/HeadlessScope.h"

namespace {

using namespace inputtest;
namespace id = FlxGamepadInputID;

// The manager is a member, so each test begins with no pads and leaves the global one alone.
struct Pads : ::testing::Test {
    FlxGamepadManager pads;
    void frame(const std::vector<backend::Event>& events) {
        for (const auto& e : events)
            pads.handleEvent(e);
        pads.update();
    }
};

TEST(PadNames, PinnedCodesAndTheNameMaps) {
    const std::pair<const char*, int> pinned[] = {
        {"A", 0},
        {"B", 1},
        {"Y", 3},
        {"START", 7},
        {"DPAD_UP", 11},
        {"DPAD_DOWN", 12},
        {"DPAD_LEFT", 13},
        {"DPAD_RIGHT", 14},
        {"LEFT_STICK_DIGITAL_UP", 34},
        {"LEFT_STICK_DIGITAL_RIGHT", 35},
        {"LEFT_STICK_DIGITAL_DOWN", 36},
        {"LEFT_STICK_DIGITAL_LEFT", 37},
    };
    for (const auto& [name, code] : pinned) {
        EXPECT_EQ(id::fromString(name), code) << name;
        EXPECT_EQ(id::toString(code), name);
        EXPECT_EQ(id::toStringMap().at(code), name);
    }
    // These names have no pinned number; they only need to be known, that is, to give something
    // other than NONE, which is -1.
    for (const char* named :
         {"X", "BACK", "LEFT_SHOULDER", "RIGHT_SHOULDER", "LEFT_TRIGGER", "RIGHT_TRIGGER"})
        EXPECT_GE(id::fromString(named), 0) << named;
    EXPECT_EQ(id::fromString("dpad_up"), id::DPAD_UP);
    EXPECT_EQ(id::fromString("TURBO"), id::NONE);
    EXPECT_EQ(id::NONE, -1);
    // Going back from each name to its code shows that no two codes share a name.
    for (const auto& [code, name] : id::toStringMap())
        EXPECT_EQ(id::fromString(name), code) << name;
}

TEST_F(Pads, IdsAreSlotsThatComeGoAndAreReused) {
    EXPECT_EQ(pads.numActiveGamepads(), 0);
    EXPECT_FALSE(pads.getByID(0));
    // 100 and 205 are the backend's device numbers. The pads get ids 0 and 1 in order of arrival,
    // and queries use the ids while events keep using the device numbers.
    frame({padAdded(100), padAdded(205)});
    ASSERT_TRUE(pads.getByID(0));
    ASSERT_TRUE(pads.getByID(1));
    EXPECT_EQ(pads.numActiveGamepads(), 2);
    EXPECT_FALSE(pads.lastActive) << "connecting is not activity";

    // Kept across the removal so that the pad's own state can still be read once the manager no
    // longer lists it.
    auto first = pads.getByID(0);
    frame({padDown(100, id::A)});
    EXPECT_EQ(pads.lastActive, first);
    frame({padRemoved(100)});
    EXPECT_FALSE(pads.getByID(0));
    EXPECT_FALSE(pads.lastActive) << "a pad that went is not the last active one";
    EXPECT_FALSE(first->connected);
    EXPECT_FALSE(first->pressed(id::A)) << "a gone pad holds nothing";
    EXPECT_EQ(pads.numActiveGamepads(), 1);
    EXPECT_EQ(pads.getFirstActiveGamepad()->id, 1);

    // The press comes in the same frame as the connection, so the pad must take input as soon as
    // it is added.
    frame({padAdded(300), padDown(300, id::B)});
    ASSERT_TRUE(pads.getByID(0));
    EXPECT_EQ(pads.getByID(0)->id, 0) << "the lowest free id is reused";
    EXPECT_TRUE(pads.getByID(0)->justPressed(id::B));
    EXPECT_EQ(pads.lastActive->id, 0);

    // Pad 0 holds only B and pad 1 nothing, so a true answer for A could come only from the
    // unknown device 999.
    frame({padDown(999, id::A)}); // unknown pad
    EXPECT_FALSE(pads.anyPressed(id::A));
    pads.reset();
    EXPECT_EQ(pads.numActiveGamepads(), 0);
}

TEST_F(Pads, ButtonStatesAcrossFramesAndFirstJustPressed) {
    frame({padAdded(7)});
    auto pad = pads.getByID(0);
    // START has code 7 and DPAD_LEFT 13, so START is reported first although its event came
    // second.
    frame({padDown(7, id::DPAD_LEFT), padDown(7, id::START)});
    EXPECT_TRUE(pad->justPressed("DPAD_LEFT"));
    EXPECT_EQ(pad->firstJustPressedID(), id::START) << "lowest code first";
    EXPECT_EQ(pads.firstJustPressedID(), id::START);
    EXPECT_TRUE(pad->justPressed(id::ANY));
    frame({});
    EXPECT_TRUE(pad->pressed(id::START));
    EXPECT_EQ(pad->firstJustPressedID(), -1);
    frame({padUp(7, id::START)});
    EXPECT_TRUE(pad->justReleased(id::START));
    EXPECT_FALSE(pad->pressed(id::START));
    for (int state : {FlxInputState::PRESSED, FlxInputState::JUST_PRESSED, FlxInputState::RELEASED})
        EXPECT_FALSE(pad->checkStatus(id::NONE, state));
}

TEST_F(Pads, SticksAndTriggersReadAsButtonsPastHalfWay) {
    frame({padAdded(1)});
    auto pad = pads.getByID(0);
    // Negative Y is up. At -0.3 the stick is short of half way, so it neither presses the
    // direction nor marks the pad as active.
    frame({padAxis(1, FlxGamepad::AXIS_LEFT_Y, -0.3)});
    EXPECT_FALSE(pad->pressed(id::LEFT_STICK_DIGITAL_UP));
    EXPECT_FALSE(pads.lastActive) << "a small drift is not activity";
    frame({padAxis(1, FlxGamepad::AXIS_LEFT_Y, -0.9), padAxis(1, FlxGamepad::AXIS_LEFT_X, 0.7)});
    EXPECT_TRUE(pad->justPressed(id::LEFT_STICK_DIGITAL_UP));
    EXPECT_TRUE(pad->justPressed(id::LEFT_STICK_DIGITAL_RIGHT));
    EXPECT_FALSE(pad->pressed(id::LEFT_STICK_DIGITAL_DOWN));
    EXPECT_EQ(pads.lastActive, pad);
    // One axis event takes Y from -0.9 to 0.8, so up is released and down pressed in the same
    // frame, with no event at the centre between them.
    frame({padAxis(1, FlxGamepad::AXIS_LEFT_Y, 0.8)});
    EXPECT_TRUE(pad->justReleased(id::LEFT_STICK_DIGITAL_UP));
    EXPECT_TRUE(pad->justPressed(id::LEFT_STICK_DIGITAL_DOWN));
    frame({padAxis(1, FlxGamepad::AXIS_RIGHT_TRIGGER, 1.0)});
    EXPECT_TRUE(pad->justPressed(id::RIGHT_TRIGGER));
    EXPECT_DOUBLE_EQ(pad->axis(FlxGamepad::AXIS_RIGHT_TRIGGER), 1.0);
}

// Written by the screen's create and read by the test, which never holds the screen itself. The
// value -1 means create has not run, which differs from finding 0 pads.
int padsAtCreate = -1;
struct CountsPads : FlxState {
    void create() override { padsAtCreate = FlxG::gamepads.numActiveGamepads(); }
};

// The real start-up order: the pads are there before the game, the backend announces them with its
// first events, and the first screen (the player settings) looks for them in its create.
TEST(PadsAtStart, PadsConnectedBeforeTheGameStartsAreThereForTheFirstScreen) {
    // In the third case two pads come and the first goes again before the start, so one is left.
    const struct {
        std::vector<backend::Event> before;
        int pads;
    } cases[] = {
        {{padAdded(100)}, 1},
        {{padAdded(100), padAdded(205)}, 2},
        {{padAdded(100), padAdded(205), padRemoved(100)}, 1},
        {{}, 0},
    };
    for (const auto& c : cases) {
        HeadlessScope headless;
        openfl::Lib::reset();
        // The events carry stamp 0, so they are already due without moving the clock.
        for (const auto& e : c.before)
            headless->inject(e);
        padsAtCreate = -1;
        auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<CountsPads>(), 1, 60, 60, true);
        openfl::Lib::current()->addChild(game);
        // Read before any frame is run: create must have happened by the time the game is on the
        // stage, with the pads already known.
        EXPECT_EQ(padsAtCreate, c.pads) << c.before.size() << " events before start";
        // The first frame delivers those announcements again with the rest: nothing changes.
        headless->inject(padDown(205, id::A));
        headless->advance(1.0 / 60);
        lime::Application::current().frame();
        EXPECT_EQ(FlxG::gamepads.numActiveGamepads(), c.pads);
        // With one pad or none, device 205 was never added and its press must change nothing. The
        // case where 100 was removed checks the count alone.
        if (c.pads == 2) {
            ASSERT_TRUE(FlxG::gamepads.getByID(1));
            EXPECT_TRUE(FlxG::gamepads.getByID(1)->justPressed(id::A)) << "the pad keeps its id";
        }
        openfl::Lib::reset();
        game.reset();
    }
}

} // namespace
