#pragma once
#include <string>

#include "core/Json.h"

// The song-playing screen. For now only the statics that notes read while they are built; the screen
// itself comes with the gameplay work.
class PlayState {
public:
    // The chart being played (the record under a chart file's "song" key); null until one is chosen.
    static json::Value SONG;
    // Name of the stage being shown.
    static std::string curStage;
    static int storyWeek;
    // The chart was converted from a StepMania file.
    static bool isSM;
    // The per-song offset in ms.
    static double songOffset;
    // Scale factor of pixel-art sprites.
    static double daPixelZoom;
};
