#pragma once

#include "flixel/input/actions/FlxInputDevice.h"

// One binding of an action: a device, which one of it, a button code and the state that triggers.
// Shared between actions and sets by shared_ptr; removing it from an action does not destroy it.
class FlxActionInput {
public:
    FlxActionInput(FlxInputDevice device, int inputID, int trigger, int deviceID)
        : device(device), inputID(inputID), trigger(trigger), deviceID(deviceID) {}
    virtual ~FlxActionInput() = default;

    const FlxInputDevice device;
    // FlxKey or FlxGamepadInputID code; -1 never triggers.
    const int inputID;
    // FlxInputState code.
    const int trigger;
    const int deviceID;

    // True when the input is in its trigger state this frame.
    virtual bool check() const = 0;
};
