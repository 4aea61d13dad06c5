#pragma once

class CallbackArgs;
class ModchartState;

// The callbacks that reach actors by id (the characters, script sprites, strum arrows, the play screen's
// objects), make script sprites, swap the characters and read the play screen's fields. Each pushes its
// result (at most one value) and returns how many it pushed.
namespace ModchartActorCallbacks {

int makeSprite(ModchartState& host, const CallbackArgs& args);
int changeDadCharacter(ModchartState& host, const CallbackArgs& args);
int changeBoyfriendCharacter(ModchartState& host, const CallbackArgs& args);
int getProperty(ModchartState& host, const CallbackArgs& args);
int destroySprite(ModchartState& host, const CallbackArgs& args);

int setActorX(ModchartState& host, const CallbackArgs& args);
int setActorAccelerationX(ModchartState& host, const CallbackArgs& args);
int setActorDragX(ModchartState& host, const CallbackArgs& args);
int setActorVelocityX(ModchartState& host, const CallbackArgs& args);
int playActorAnimation(ModchartState& host, const CallbackArgs& args);
int setActorAlpha(ModchartState& host, const CallbackArgs& args);
int setActorY(ModchartState& host, const CallbackArgs& args);
int setActorAccelerationY(ModchartState& host, const CallbackArgs& args);
int setActorDragY(ModchartState& host, const CallbackArgs& args);
int setActorVelocityY(ModchartState& host, const CallbackArgs& args);
int setActorAngle(ModchartState& host, const CallbackArgs& args);
int setActorScale(ModchartState& host, const CallbackArgs& args);
int setActorScaleXY(ModchartState& host, const CallbackArgs& args);
int setActorFlipX(ModchartState& host, const CallbackArgs& args);
int setActorFlipY(ModchartState& host, const CallbackArgs& args);
int getActorWidth(ModchartState& host, const CallbackArgs& args);
int getActorHeight(ModchartState& host, const CallbackArgs& args);
int getActorAlpha(ModchartState& host, const CallbackArgs& args);
int getActorAngle(ModchartState& host, const CallbackArgs& args);
int getActorX(ModchartState& host, const CallbackArgs& args);
int getActorY(ModchartState& host, const CallbackArgs& args);

} // namespace ModchartActorCallbacks
