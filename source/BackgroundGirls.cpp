/*
 * Alternates two sway animations through danceDir, and can swap the frames behind both names while
 * dance() stays unchanged.
 */
#include "BackgroundGirls.h"

#include "CoolUtil.h"
#include "Paths.h"

BackgroundGirls::BackgroundGirls(double x, double y) : FlxSprite(x, y) {
    setFrames(Paths::getSparrowAtlas("weeb/bgFreaks", std::string("week6")));
    addDances("BG girls group");
    animation.play("danceLeft");
}

void BackgroundGirls::addDances(const std::string& prefix) {
    animation.addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
    animation.addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
}

void BackgroundGirls::getScared() {
    // Registers the new frames under the same two names, so later dance() calls need no mood
    // check. The dance() below shows the change at once, and also flips the side.
    addDances("BG fangirls dissuaded");
    dance();
}

void BackgroundGirls::dance() {
    danceDir = !danceDir;
    animation.play(danceDir ? "danceRight" : "danceLeft", true);
}
