/*
 * Paints a grid into a bitmap and shows it as a new sprite or over an existing sprite's pixels.
 * Both ways go through createGrid. A negative size means the screen's size for a new sprite and
 * the frame's size for an existing one.
 */
#include "flixel/addons/display/FlxGridOverlay.h"

#include <algorithm>

#include "flixel/FlxG.h"

std::shared_ptr<openfl::BitmapData> FlxGridOverlay::createGrid(int cw, int ch, int w, int h, bool alternate,
                                                               uint32_t c1, uint32_t c2) {
    // A cell of 0 would leave the loops below without a step, and they would never end.
    cw = std::max(1, cw);
    ch = std::max(1, ch);
    auto bmp = std::make_shared<openfl::BitmapData>(std::max(0, w), std::max(0, h), true, 0);
    int row = 0;
    for (int y = 0; y < h; y += ch, ++row) {
        int col = 0;
        // With w = 10 and cw = 4 the cells start at 0, 4 and 8, so the last one reaches past the
        // right edge.
        for (int x = 0; x < w; x += cw, ++col) {
            // Row 1, column 0 sums to 1 and takes c2; without alternate the row is ignored, which
            // gives vertical stripes.
            const bool first = alternate ? ((row + col) % 2 == 0) : (col % 2 == 0);
            bmp->fillRect({static_cast<double>(x), static_cast<double>(y), static_cast<double>(cw),
                           static_cast<double>(ch)},
                          first ? c1 : c2);
        }
    }
    return bmp;
}

std::shared_ptr<FlxSprite> FlxGridOverlay::create(int cw, int ch, int w, int h, bool alternate, uint32_t c1,
                                                  uint32_t c2) {
    if (w < 0) w = FlxG::width;
    if (h < 0) h = FlxG::height;
    auto s = std::make_shared<FlxSprite>();
    s->loadGraphic(FlxGraphic::fromBitmapData(createGrid(cw, ch, w, h, alternate, c1, c2), false, "", false));
    return s;
}

std::shared_ptr<FlxSprite> FlxGridOverlay::overlay(const std::shared_ptr<FlxSprite>& sprite, int cw, int ch,
                                                   int w, int h, bool alternate, uint32_t c1, uint32_t c2) {
    if (!sprite) return sprite;
    if (w < 0) w = sprite->frameWidth;
    if (h < 0) h = sprite->frameHeight;
    auto pixels = sprite->getPixels();
    if (!pixels) pixels = std::make_shared<openfl::BitmapData>(w, h, true, 0);
    pixels->draw(*createGrid(cw, ch, w, h, alternate, c1, c2));
    sprite->loadGraphic(FlxGraphic::fromBitmapData(pixels, false, "", false));
    return sprite;
}
