#pragma once
#include "Character.h"

// The player's character: keeps its own sing timer, returns from a miss pose to idle, and hands the first
// death animation over to the looping one.
class Boyfriend : public Character {
public:
    Boyfriend(double x, double y, const std::string& character = "bf");

    // Set when the player dies; misses are ignored while it is set.
    bool stunned = false;

    void update(double elapsed) override;
};
