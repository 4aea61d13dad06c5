#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Alphabet.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"

// Whether a screen-fixed object lies wholly inside the game's screen, with its box in the message.
inline ::testing::AssertionResult onScreen(const FlxObject& o) {
    std::ostringstream box;
    box << "box x " << o.x << ".." << o.x + o.width << ", y " << o.y << ".." << o.y + o.height << " on a "
        << FlxG::width << " x " << FlxG::height << " screen";
    if (o.x >= 0 && o.y >= 0 && o.x + o.width <= FlxG::width && o.y + o.height <= FlxG::height)
        return ::testing::AssertionSuccess() << box.str();
    return ::testing::AssertionFailure() << box.str();
}

// Whether a menu list row fits across the screen at every slot where it is on the screen.
inline ::testing::AssertionResult fitsItsSlots(const Alphabet& row) {
    for (double t = -3; t <= 3; t += 1) {
        const FlxPoint slot = Alphabet::listSlot(t);
        if (slot.y + row.height <= 0 || slot.y >= FlxG::height) continue;
        if (slot.x + row.width > FlxG::width)
            return ::testing::AssertionFailure()
                   << "\"" << row.text << "\" ends at " << slot.x + row.width << " at slot " << t << " of a "
                   << FlxG::width << " wide screen";
    }
    return ::testing::AssertionSuccess();
}
