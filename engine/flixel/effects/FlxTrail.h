#pragma once
#include <deque>
#include <memory>

#include "flixel/FlxSprite.h"
#include "flixel/group/FlxGroup.h"

// After-images of a sprite: every `delay` updates the target's look is recorded, and up to `length`
// past records are drawn, the newest at `alpha`, each older one `diff` fainter. Add it before the target
// so it draws behind.
class FlxTrail : public FlxTypedGroup<FlxSprite> {
public:
    FlxTrail(const std::shared_ptr<FlxSprite>& target, std::shared_ptr<FlxGraphic> graphic = nullptr,
             int length = 10, int delay = 3, double alpha = 0.4, double diff = 0.05);

    std::weak_ptr<FlxSprite> target;
    int delay;
    double trailAlpha;
    double diff;
    int length() const { return trailLength; }
    void resetTrail();

    void update(double elapsed) override;

private:
    struct Record {
        double x, y, angle;
        FlxPoint scale, offset, origin;
        int frame;
        bool flipX, flipY;
        uint32_t color;
    };
    std::deque<Record> records;
    int trailLength;
    int counter = 0;
    bool followFrames;
};
