/*
 * Drives a virtual SDL joystick through the backend's event translation into the gamepad manager,
 * then checks the pad and an action bound to it. The test changes the stick, calls frame() once
 * and reads the results, because just-pressed and just-released states belong to a single frame.
 * The manager is global, so the fixture resets it before and after.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "backend/sdl/SdlPads.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/actions/FlxActionDigital.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/input/gamepad/FlxGamepadManager.h"

// SDL's virtual joystick stands in for a real pad: plugged in, buttons and a stick moved, unplugged,
// all through the same translation the game's SDL backend uses. Needs no window or display.
namespace {

namespace id = FlxGamepadInputID;

struct VirtualPad : ::testing::Test {
    backend::SdlPads pads;
    FlxGamepadManager& manager = FlxG::gamepads; // actions read the global pads
    SDL_Joystick* stick = nullptr;
    int deviceIndex = -1;

    // A skip here still leads to TearDown, so stick and deviceIndex start at values that mean
    // there is nothing to close or detach.
    void SetUp() override {
        manager.reset();
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
        // The axis and button counts come from SDL's controller enums, so those constants serve as
        // raw indices when the test moves the stick.
        deviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
        if (deviceIndex < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        stick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        pads.closeAll();
        if (stick) SDL_JoystickClose(stick);
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        manager.reset();
    }
    // One frame: SDL's queue through the backend translation into the manager.
    std::vector<backend::Event> frame() {
        // Changes to a virtual stick turn into queued events on a joystick update, so this comes
        // before the polling loop.
        SDL_JoystickUpdate();
        std::vector<backend::Event> seen;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            backend::Event ev;
            if (pads.translate(e, ev)) {
                manager.handleEvent(ev);
                seen.push_back(ev);
            }
        }
        manager.update();
        return seen;
    }
};

TEST_F(VirtualPad, PlugPressMoveAndUnplug) {
    frame();
    ASSERT_EQ(manager.numActiveGamepads(), 1) << "the plugged pad is announced";
    // After the reset the first pad gets id 0, the same id the action is bound to below.
    auto pad = manager.getByID(0);
    ASSERT_TRUE(pad);

    FlxActionDigital accept("accept");
    accept.addGamepad(id::A, FlxInputState::JUST_PRESSED, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    frame();
    EXPECT_TRUE(pad->justPressed(id::A));
    EXPECT_TRUE(pad->justPressed(id::DPAD_LEFT));
    EXPECT_TRUE(accept.check());
    EXPECT_EQ(manager.lastActive, pad);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    // SDL's Y axis points down, so the lowest value is the stick pushed fully up.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    frame();
    EXPECT_TRUE(pad->justReleased(id::A));
    EXPECT_TRUE(pad->pressed(id::DPAD_LEFT));
    EXPECT_TRUE(pad->justPressed(id::LEFT_STICK_DIGITAL_UP));
    EXPECT_FALSE(accept.check());

    // Closed by hand before detaching. The null pointer here and the -1 below keep TearDown from
    // doing either a second time.
    SDL_JoystickClose(stick);
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0);
    deviceIndex = -1;
    frame();
    EXPECT_EQ(manager.numActiveGamepads(), 0) << "unplugging removes the pad";
    EXPECT_FALSE(manager.lastActive);
    EXPECT_EQ(pads.openCount(), 0);
}

} // namespace
