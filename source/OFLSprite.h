#pragma once
#include <memory>

#include "flixel/FlxSprite.h"
#include "openfl/display/Sprite.h"

// Shows a display-list sprite among the framework's sprites: its pixels are snapshots of the wrapped
// sprite, drawn at construction and in the first two frames after it (so late layout still shows), then
// only when the owner calls updateDisplay again.
class OFLSprite : public FlxSprite {
public:
    OFLSprite(double x, double y, int width, int height, std::shared_ptr<openfl::Sprite> sprite);

    std::shared_ptr<openfl::Sprite> flSprite;

    // Draws the wrapped sprite over the pixels already there; nothing is cleared first.
    void updateDisplay();
    // Redraws in the first two frames only; the sprite's own animation and motion do not run.
    void update(double elapsed) override;

private:
    int _frameCount = 0;
};
