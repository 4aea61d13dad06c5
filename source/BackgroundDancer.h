#pragma once
#include "flixel/FlxSprite.h"

// One dancer on the limousine: sways left and right on the beat.
class BackgroundDancer : public FlxSprite {
public:
    BackgroundDancer(double x, double y);
    bool danceDir = false;
    void dance();
};
