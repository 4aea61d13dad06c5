/*
 * Builds one background tile of the editor's grid, as a plain fill or as a checkered picture that
 * is drawn once for each size and then found again by its key.
 */
#include "SectionRender.h"

#include <string>

#include "Settings.h"
#include "flixel/FlxG.h"
#include "flixel/addons/display/FlxGridOverlay.h"
#include "flixel/graphics/FlxGraphic.h"

SectionRender::SectionRender(double x, double y, int gridSize, int height) : FlxSprite(x, y) {
    const int w = gridSize * 8;
    const int h = gridSize * height;
    if (!Settings::read(Setting::editorBG)) {
        makeGraphic(w, h, 0xFFE7E6E6);
        return;
    }
    // Thousands of tiles: they all draw the one checkered graphic of their size.
    const std::string key = "chart-editor-tile-" + std::to_string(gridSize) + "x" + std::to_string(height);
    if (auto cached = FlxG::bitmap.get(key)) {
        loadGraphic(cached);
        return;
    }
    // Asked for as unique, because the grid is drawn into these very pixels and must not show up
    // in a plain graphic shared by key.
    makeGraphic(w, h, 0xFFE7E6E6, true);
    auto pixels = getPixels();
    pixels->draw(*FlxGridOverlay::createGrid(gridSize, gridSize, w, h, true, 0x88E7E6E6, 0x88D9D5D5));
    loadGraphic(FlxGraphic::fromBitmapData(pixels, false, key));
}
