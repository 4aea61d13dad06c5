/*
 * Plays two halves of one atlas animation in turn, one per dance() call, with danceDir remembering
 * the side shown last.
 */
#include "BackgroundDancer.h"

#include "CoolUtil.h"
#include "Paths.h"
#include "Settings.h"
#include "flixel/FlxG.h"

BackgroundDancer::BackgroundDancer(double x, double y) : FlxSprite(x, y) {
    setFrames(Paths::getSparrowAtlas("limo/limoDancer", std::string("week4")));
    animation.addByIndices("danceLeft", "bg dancer sketch PINK", CoolUtil::numberArray(15), "", 24, false);
    animation.addByIndices("danceRight", "bg dancer sketch PINK", CoolUtil::numberArray(30, 15), "", 24,
                           false);
    animation.play("danceLeft");
    antialiasing = Settings::read(Setting::antialiasing);
}

void BackgroundDancer::dance() {
    // Flipped before playing: danceDir starts false with danceLeft showing, so the first call
    // plays danceRight. The forced play restarts these non-looping animations from their first
    // frame.
    danceDir = !danceDir;
    animation.play(danceDir ? "danceRight" : "danceLeft", true);
}
