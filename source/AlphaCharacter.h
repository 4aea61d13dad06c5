#pragma once
#include <string>

#include "flixel/FlxSprite.h"

// One glyph of menu text, animated from the "alphabet" atlas.
class AlphaCharacter : public FlxSprite {
public:
    static const std::string alphabet;
    static const std::string numbers;
    static const std::string symbols;

    AlphaCharacter(double x, double y);

    // Line index of a typed letter.
    int row = 0;

    void createBold(const std::string& letter);
    void createLetter(const std::string& letter);
    void createNumber(const std::string& letter);
    void createSymbol(const std::string& letter);

private:
    void playGlyph(const std::string& name, const std::string& prefix);
};
