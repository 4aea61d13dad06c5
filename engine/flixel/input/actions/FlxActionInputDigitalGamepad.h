/*
 * Binds one pad button to an action by pad id, not by pointer, so the binding outlives pads coming
 * and going.
 */
#pragma once

#include "flixel/input/actions/FlxActionInput.h"

class FlxActionInputDigitalGamepad : public FlxActionInput {
public:
    // gamepadID: a pad id, or FlxInputDeviceID::ALL / FIRST_ACTIVE.
    FlxActionInputDigitalGamepad(int inputID, int trigger, int gamepadID = FlxInputDeviceID::FIRST_ACTIVE)
        : FlxActionInput(FlxInputDevice::GAMEPAD, inputID, trigger, gamepadID) {}
    bool check() const override;
};
