#pragma once
#include "ModchartCallbacks.h"

class FlxCamera;

// The script's hold on the two cameras, the player's health and the game's window. Each call acts at once;
// the tweens animate.
namespace modchart {

int setHudAngle(ModchartState& host, const CallbackArgs& args);
int setHealth(ModchartState& host, const CallbackArgs& args);
int setHudPosition(ModchartState& host, const CallbackArgs& args);
int getHudX(ModchartState& host, const CallbackArgs& args);
int getHudY(ModchartState& host, const CallbackArgs& args);
int setCamPosition(ModchartState& host, const CallbackArgs& args);
int getCameraX(ModchartState& host, const CallbackArgs& args);
int getCameraY(ModchartState& host, const CallbackArgs& args);
int setCamZoom(ModchartState& host, const CallbackArgs& args);
int setHudZoom(ModchartState& host, const CallbackArgs& args);

// The window stays on its display: a script can move it partly off, never out of reach.
int setWindowPos(ModchartState& host, const CallbackArgs& args);
int getWindowX(ModchartState& host, const CallbackArgs& args);
int getWindowY(ModchartState& host, const CallbackArgs& args);
// At least 1x1 and at most the display.
int resizeWindow(ModchartState& host, const CallbackArgs& args);
int getScreenWidth(ModchartState& host, const CallbackArgs& args);
int getScreenHeight(ModchartState& host, const CallbackArgs& args);
int getWindowWidth(ModchartState& host, const CallbackArgs& args);
int getWindowHeight(ModchartState& host, const CallbackArgs& args);

// The rows of setHudAngle to setHudZoom, in table order, their native functions made beside them.
std::span<const ModchartCallbacks::Row> cameraRows();

// The HUD camera of the running song screen, or null.
FlxCamera* hudCamera();

} // namespace modchart
