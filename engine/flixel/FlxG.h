#pragma once
#include <memory>

#include "flixel/input/FlxInputs.h"
#include "flixel/input/gamepad/FlxGamepadManager.h"
#include "flixel/input/keyboard/FlxKeyboard.h"
#include "flixel/input/mouse/FlxMouse.h"
#include "flixel/math/FlxRandom.h"
#include "flixel/math/FlxRect.h"
#include "flixel/system/frontEnds/BitmapFrontEnd.h"
#include "flixel/system/frontEnds/CameraFrontEnd.h"
#include "flixel/system/frontEnds/SoundFrontEnd.h"
#include "flixel/util/FlxSave.h"

class FlxCamera;
class FlxGame;
class FlxState;

namespace openfl {
class DisplayObject;
}

// The globals every screen reaches for.
class FlxG {
public:
    // The game size, fixed when the game object is made.
    static int width;
    static int height;

    // Seconds of the frame being updated.
    static double elapsed;
    static double maxElapsed;
    static bool fixedTimestep;
    static int updateFramerate;
    static int drawFramerate;
    // Unfocused: no updates and playing sounds paused.
    static bool autoPause;

    // The running game; null before it is made and after it is gone.
    static FlxGame* game;
    // The game clock now, in ms since start with its fraction: the clock that stamps input events, so a
    // press can be set against a moment of the frame. 0 while no backend runs.
    static double clockMs();

    static FlxRandom random;
    static FlxKeyboard keys;
    static FlxMouse mouse;
    static FlxGamepadManager gamepads;
    static FlxInputs inputs;
    static SoundFrontEnd sound;
    static CameraFrontEnd cameras;
    static BitmapFrontEnd bitmap;
    // The game's save slot; bound by the first screen.
    static FlxSave save;
    // The main camera.
    static std::shared_ptr<FlxCamera> camera;

    struct WorldBounds {
        // Collision bounds are not used by this game.
        void set(double = 0, double = 0, double = 0, double = 0) {}
    };
    static WorldBounds worldBounds;

    // Asks for a switch at the start of the next frame. The current state's switchTo may refuse
    // (it plays an out-transition first and asks again). Safe from any thread.
    static void switchState(std::shared_ptr<FlxState> next);
    // A fresh instance of the current state's class.
    static void resetState();
    static std::shared_ptr<FlxState> state();

    static bool fullscreen();
    static void setFullscreen(bool on);

    static void addChildBelowMouse(std::shared_ptr<openfl::DisplayObject> child);
};
