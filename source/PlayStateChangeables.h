#pragma once
#include <string_view>

#include "core/ScriptValue.h"

// The gameplay settings of the song being played, taken once at the song's start from the settings (or
// from the replay being watched); gameplay reads these rather than the save slot.
class PlayStateChangeables {
public:
    static bool useDownscroll;
    static int safeFrames;
    // Exactly 1 means the chart's own "speed".
    static double scrollSpeed;
    // The automatic player plays.
    static bool botPlay;
    static bool Optimize;
    // The HUD camera's zoom.
    static double zoom;

    // The fields by name: none for an unknown name; a value of the wrong kind (or an unknown name) writes
    // nothing, logs a line and gives false.
    static ScriptValue get(std::string_view name);
    static bool set(std::string_view name, const ScriptValue& value);
};
