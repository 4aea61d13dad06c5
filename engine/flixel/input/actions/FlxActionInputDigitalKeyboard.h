/*
 * Binds one key code to an action; the key's state is read at each check.
 */
#pragma once

#include "flixel/input/actions/FlxActionInput.h"

class FlxActionInputDigitalKeyboard : public FlxActionInput {
public:
    FlxActionInputDigitalKeyboard(int key, int trigger)
        : FlxActionInput(FlxInputDevice::KEYBOARD, key, trigger, FlxInputDeviceID::NONE) {}
    bool check() const override;
};
