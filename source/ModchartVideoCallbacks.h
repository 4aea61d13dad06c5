#pragma once
#include "ModchartCallbacks.h"

// The script's background video behind the characters, and its wave effects on the cameras that draw the
// notes and their trails.
namespace modchart {

int setNoteWiggle(ModchartState& host, const CallbackArgs& args);
int setSustainWiggle(ModchartState& host, const CallbackArgs& args);
// Ids are "1", "2", ... in the order made, per host.
int createWiggle(ModchartState& host, const CallbackArgs& args);
int setWiggleTime(ModchartState& host, const CallbackArgs& args);
int setWiggleAmplitude(ModchartState& host, const CallbackArgs& args);

// The name is a file under assets/videos/ ("/" subfolders allowed), without ".webm"; a video playing
// already is stopped and taken off first.
int initBackgroundVideo(ModchartState& host, const CallbackArgs& args);
int pauseVideo(ModchartState& host, const CallbackArgs& args);
int resumeVideo(ModchartState& host, const CallbackArgs& args);
int restartVideo(ModchartState& host, const CallbackArgs& args);
int getVideoSpriteX(ModchartState& host, const CallbackArgs& args);
int getVideoSpriteY(ModchartState& host, const CallbackArgs& args);
int setVideoSpritePos(ModchartState& host, const CallbackArgs& args);
int setVideoSpriteScale(ModchartState& host, const CallbackArgs& args);

} // namespace modchart
