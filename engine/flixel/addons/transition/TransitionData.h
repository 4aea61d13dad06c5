#pragma once
#include <cstdint>
#include <string>

#include "flixel/math/FlxPoint.h"
#include "flixel/math/FlxRect.h"

enum class TransitionType { NONE, FADE, TILES };

// How a screen fades in or out. Tiles are drawn as a colour fade too.
struct TransitionData {
    TransitionType type = TransitionType::FADE;
    uint32_t color = 0xFF000000;
    double duration = 1;
    FlxPoint direction;
    std::string tileGraphic;
    int tileWidth = 32;
    int tileHeight = 32;
    FlxRect region;
};
