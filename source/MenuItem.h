#pragma once
#include <memory>

#include "flixel/group/FlxSpriteGroup.h"

// One week's title image in the story menu's list: glides to its row and blinks once the week is chosen.
class MenuItem : public FlxTypedSpriteGroup<FlxSprite> {
public:
    MenuItem(double x, double y, int weekNum = 0);

    double targetY = 0;
    std::shared_ptr<FlxSprite> week;
    int flashingInt = 0;
    bool isFlashing = false;
    // Blink period in frames, at least 1.
    int fakeFramerate = 1;

    void startFlashing();
    void update(double elapsed) override;

    static constexpr uint32_t flashColor = 0xFF33FFFF;
    // The period for a frame time: about a tenth of a second in frames, never below 1.
    static int framerateFor(double frameTime);
};
