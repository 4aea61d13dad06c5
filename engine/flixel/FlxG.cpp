/*
 * Holds the game-wide globals and passes the few real calls on to the running game, the window or
 * the display root. State queries and switches go through `game`: while that is null, state()
 * gives null and a requested switch is dropped.
 */
#include "flixel/FlxG.h"

#include "backend/Backend.h"
#include "core/Log.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"

double FlxG::clockMs() { return backend::installed() ? backend::current().nowMs() : 0; }

int FlxG::width = 1280;
int FlxG::height = 720;
double FlxG::elapsed = 0;
double FlxG::maxElapsed = 0.1;
bool FlxG::fixedTimestep = false;
int FlxG::updateFramerate = 60;
int FlxG::drawFramerate = 60;
bool FlxG::autoPause = true;
FlxGame* FlxG::game = nullptr;
FlxRandom FlxG::random;
FlxKeyboard FlxG::keys;
FlxMouse FlxG::mouse;
FlxGamepadManager FlxG::gamepads;
FlxInputs FlxG::inputs;
SoundFrontEnd FlxG::sound;
CameraFrontEnd FlxG::cameras;
BitmapFrontEnd FlxG::bitmap;
FlxSave FlxG::save;
std::shared_ptr<FlxCamera> FlxG::camera;
FlxG::WorldBounds FlxG::worldBounds;

void FlxG::switchState(std::shared_ptr<FlxState> next) {
    if (game) game->requestSwitch(std::move(next));
}

// The current state builds its own replacement, which then takes the ordinary switch path, so its
// switchTo can refuse a reset like any other switch. Without a state, or with one that cannot be
// remade, the current screen stays.
void FlxG::resetState() {
    auto s = state();
    if (!s) return;
    auto fresh = s->freshInstance();
    if (!fresh) {
        TRACE("resetState: this screen cannot be remade");
        return;
    }
    switchState(std::move(fresh));
}

std::shared_ptr<FlxState> FlxG::state() { return game ? game->state() : nullptr; }

bool FlxG::fullscreen() { return lime::Application::current().window.fullscreen(); }
void FlxG::setFullscreen(bool on) { lime::Application::current().window.setFullscreen(on); }

void FlxG::addChildBelowMouse(std::shared_ptr<openfl::DisplayObject> child) {
    openfl::Lib::current()->addChild(std::move(child));
}
