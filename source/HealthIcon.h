#pragma once
#include <memory>
#include <string>

#include "flixel/FlxSprite.h"

// One character's head on the health bar: two 150×150 frames, 0 normal and 1 losing; the owner picks.
class HealthIcon : public FlxSprite {
public:
    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    std::string character = "bf";
    bool isPlayer = false;
    bool isOldIcon = false;
    // When set, the icon follows this sprite every frame.
    std::weak_ptr<FlxSprite> sprTracker;

    void changeIcon(std::string name);
    void swapOldIcon();
    void update(double elapsed) override;
};
