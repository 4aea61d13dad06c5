#pragma once
#include "ModchartCallbacks.h"

// The script's tweens of the game camera, the HUD camera and actors: each starts one tween and returns at
// once. A tween belongs to the song screen and dies with it; its completion calls the script back only
// while the state that asked for it is the open one.
namespace modchart {

int tweenCameraPos(ModchartState& host, const CallbackArgs& args);
int tweenCameraAngle(ModchartState& host, const CallbackArgs& args);
int tweenCameraZoom(ModchartState& host, const CallbackArgs& args);
int tweenHudPos(ModchartState& host, const CallbackArgs& args);
int tweenHudAngle(ModchartState& host, const CallbackArgs& args);
int tweenHudZoom(ModchartState& host, const CallbackArgs& args);
int tweenPos(ModchartState& host, const CallbackArgs& args);
int tweenPosXAngle(ModchartState& host, const CallbackArgs& args);
int tweenPosYAngle(ModchartState& host, const CallbackArgs& args);
int tweenAngle(ModchartState& host, const CallbackArgs& args);
int tweenCameraPosOut(ModchartState& host, const CallbackArgs& args);
int tweenCameraAngleOut(ModchartState& host, const CallbackArgs& args);
int tweenCameraZoomOut(ModchartState& host, const CallbackArgs& args);
int tweenHudPosOut(ModchartState& host, const CallbackArgs& args);
int tweenHudAngleOut(ModchartState& host, const CallbackArgs& args);
int tweenHudZoomOut(ModchartState& host, const CallbackArgs& args);
int tweenPosOut(ModchartState& host, const CallbackArgs& args);
int tweenPosXAngleOut(ModchartState& host, const CallbackArgs& args);
int tweenPosYAngleOut(ModchartState& host, const CallbackArgs& args);
int tweenAngleOut(ModchartState& host, const CallbackArgs& args);
int tweenCameraPosIn(ModchartState& host, const CallbackArgs& args);
int tweenCameraAngleIn(ModchartState& host, const CallbackArgs& args);
int tweenCameraZoomIn(ModchartState& host, const CallbackArgs& args);
int tweenHudPosIn(ModchartState& host, const CallbackArgs& args);
int tweenHudAngleIn(ModchartState& host, const CallbackArgs& args);
int tweenHudZoomIn(ModchartState& host, const CallbackArgs& args);
int tweenPosIn(ModchartState& host, const CallbackArgs& args);
int tweenPosXAngleIn(ModchartState& host, const CallbackArgs& args);
int tweenPosYAngleIn(ModchartState& host, const CallbackArgs& args);
int tweenAngleIn(ModchartState& host, const CallbackArgs& args);
int tweenFadeIn(ModchartState& host, const CallbackArgs& args);
int tweenFadeOut(ModchartState& host, const CallbackArgs& args);

} // namespace modchart
