/*
 * Shows a week's title image, eases it towards the row given by targetY and, once startFlashing is
 * called, blinks it by counting frames.
 */
#include "MenuItem.h"

#include <cmath>

#include "Paths.h"
#include "Settings.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "flixel/math/FlxMath.h"

// Gives the blink period in frames, a tenth of the frame rate rounded: 1/60 s gives 6. It is at
// least 1 because update divides by it.
int MenuItem::framerateFor(double frameTime) {
    if (!(frameTime > 0)) return 1;
    const int frames = toInt32Safe(std::floor(1 / frameTime / 10 + 0.5));
    return frames < 1 ? 1 : frames;
}

MenuItem::MenuItem(double x, double y, int weekNum) : FlxTypedSpriteGroup<FlxSprite>(x, y) {
    fakeFramerate = framerateFor(FlxG::elapsed);
    week = std::make_shared<FlxSprite>();
    week->loadGraphic(Paths::image("storymenu/week" + formatNumber(weekNum)));
    add(week);
}

void MenuItem::startFlashing() { isFlashing = true; }

void MenuItem::update(double elapsed) {
    FlxTypedSpriteGroup<FlxSprite>::update(elapsed);
    const auto cap = Settings::read(Setting::fpsCap);
    const double fps = cap && *cap > 0 ? *cap : 120;
    setY(FlxMath::lerp(y, targetY * 120 + 480, 0.17 * 60 / fps));

    if (isFlashing) ++flashingInt;
    // With a period of 12, counts 6 to 11 of each round show flashColor.
    if (flashingInt % fakeFramerate >= fakeFramerate / 2)
        week->color = flashColor;
    else if (Settings::read(Setting::flashing))
        week->color = 0xFFFFFFFF;
}
