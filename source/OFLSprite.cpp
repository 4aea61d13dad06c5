#include "OFLSprite.h"

#include "openfl/display/BitmapData.h"

OFLSprite::OFLSprite(double x, double y, int width, int height, std::shared_ptr<openfl::Sprite> sprite)
    : FlxSprite(x, y) {
    // A graphic of its own: a shared cached rectangle of the same size would receive other sprites' draws.
    makeGraphic(width, height, 0, true);
    flSprite = std::move(sprite);
    updateDisplay();
}

void OFLSprite::updateDisplay() {
    if (!flSprite || !graphic || !graphic->bitmap()) return;
    graphic->bitmap()->draw(*flSprite);
}

void OFLSprite::update(double) {
    if (_frameCount == 2) return;
    updateDisplay();
    ++_frameCount;
}
