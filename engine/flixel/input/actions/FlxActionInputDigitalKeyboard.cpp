#include "flixel/input/actions/FlxActionInputDigitalKeyboard.h"

#include "flixel/FlxG.h"

bool FlxActionInputDigitalKeyboard::check() const {
    if (inputID < 0) return false; // NONE, and ANY is not a binding
    return FlxG::keys.checkStatus(inputID, trigger);
}
