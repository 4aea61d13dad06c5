#pragma once
#include <map>
#include <string>

#include "flixel/FlxSprite.h"

// One figure above the story menu's week list; shows one of a fixed set of characters.
class MenuCharacter : public FlxSprite {
public:
    // Draw offset, size relative to the sprite's width, and facing of one character.
    struct CharacterSetting {
        int x = 0;
        int y = 0;
        double scale = 1;
        bool flipped = false;
    };
    static const std::map<std::string, CharacterSetting> settings;

    MenuCharacter(int x, int y, double scale, bool flipped);

    std::string character;
    bool flipped = false;
    bool danceLeft = false;

    void setCharacter(const std::string& id);
    void bopHead(bool lastFrame = false);
};
