#pragma once
#include <cstdint>
#include <memory>

#include "flixel/FlxSprite.h"

// Checkerboards: cells of two alternating colours.
class FlxGridOverlay {
public:
    // A sprite of width × height made of cellWidth × cellHeight cells. alternate: each row starts with
    // the other colour.
    static std::shared_ptr<FlxSprite> create(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                             bool alternate = true, uint32_t color1 = 0x88E7E6E6,
                                             uint32_t color2 = 0x88D9D5D5);
    // Draws the grid over the sprite's own pixels (it gets a copy of its graphic first).
    static std::shared_ptr<FlxSprite> overlay(const std::shared_ptr<FlxSprite>& sprite, int cellWidth,
                                              int cellHeight, int width = -1, int height = -1,
                                              bool alternate = true, uint32_t color1 = 0x88E7E6E6,
                                              uint32_t color2 = 0x88D9D5D5);
    static std::shared_ptr<openfl::BitmapData> createGrid(int cellWidth, int cellHeight, int width,
                                                          int height, bool alternate, uint32_t color1,
                                                          uint32_t color2);
};
