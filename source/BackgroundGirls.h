#pragma once
#include <string>

#include "flixel/FlxSprite.h"

// The school stage's crowd: sways on the beat; can switch to its dismayed dance for good.
class BackgroundGirls : public FlxSprite {
public:
    BackgroundGirls(double x, double y);
    bool danceDir = false;
    void dance();
    void getScared();

private:
    void addDances(const std::string& prefix);
};
