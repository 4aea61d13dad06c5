#pragma once
#include <memory>

#include "flixel/FlxSprite.h"

// One 8 × 16-cell background tile of the editor's grid, with the head shown beside its section.
class SectionRender : public FlxSprite {
public:
    // With "editorBG" on, every tile of that size shares one checkered graphic.
    SectionRender(double x, double y, int gridSize, int height = 16);

    // Index of the chart section the tile stands for (the chart's section list moves as it grows).
    int section = -1;
    // A copy of a head (HealthIcon) as a plain sprite: the same graphic and animations.
    std::shared_ptr<FlxSprite> icon;
    // The section's mustHitSection when the icon was made.
    bool lastUpdated = false;
};
