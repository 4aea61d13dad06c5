#pragma once
#include "flixel/FlxSubState.h"

// The overlay shown over the play screen when a song ends with the "scoreScreen" setting on.
class ResultsScreen : public FlxSubState {
public:
    ResultsScreen() = default;
};
