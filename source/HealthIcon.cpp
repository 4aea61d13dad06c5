/*
 * Turns a character name into a two-frame icon, which the constructor and swapOldIcon both load
 * through changeIcon, and keeps the icon beside a tracked sprite when one is set.
 */
#include "HealthIcon.h"

#include "Paths.h"
#include "Settings.h"
#include "flixel/FlxG.h"

HealthIcon::HealthIcon(const std::string& character, bool isPlayer)
    : FlxSprite(0, 0), character(character), isPlayer(isPlayer) {
    antialiasing = Settings::read(Setting::antialiasing);
    changeIcon(character);
    scrollFactor.set(0, 0);
}

void HealthIcon::changeIcon(std::string name) {
    // Variants share one icon: "bf-car" loads "bf". A name without a hyphen stays whole.
    if (name != "bf-pixel" && name != "bf-old") name = name.substr(0, name.find('-'));
    loadGraphic(Paths::image("icons/icon-" + name), true, 150, 150);
    const bool pixelArt = (name.size() >= 6 && name.compare(name.size() - 6, 6, "-pixel") == 0) ||
                          name.rfind("senpai", 0) == 0 || name.rfind("spirit", 0) == 0;
    antialiasing = pixelArt ? false : Settings::read(Setting::antialiasing);
    animation.add(name, {0, 1}, 0, false, isPlayer);
    animation.play(name);
}

void HealthIcon::swapOldIcon() {
    isOldIcon = !isOldIcon;
    changeIcon(isOldIcon ? "bf-old" : character);
}

void HealthIcon::update(double elapsed) {
    FlxSprite::update(elapsed);
    // An expired tracker locks to null, leaving the icon where it is.
    if (auto tracked = sprTracker.lock()) setPosition(tracked->x + tracked->width + 10, tracked->y - 30);
}
