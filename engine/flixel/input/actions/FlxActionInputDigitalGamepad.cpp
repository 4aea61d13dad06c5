/*
 * Answers a gamepad binding from the polled state of the pad or pads it names, looked up afresh at
 * each check, so nothing is kept here between frames.
 */
#include "flixel/input/actions/FlxActionInputDigitalGamepad.h"

#include "flixel/FlxG.h"
#include "flixel/input/FlxInputState.h"

bool FlxActionInputDigitalGamepad::check() const {
    if (inputID < 0) return false;
    if (deviceID == FlxInputDeviceID::ALL) {
        auto pads = FlxG::gamepads.getActiveGamepads();
        if (trigger == FlxInputState::RELEASED) {
            // Released means no pad holds it.
            for (const auto& pad : pads)
                if (pad->pressed(inputID)) return false;
            // With no pad connected this is false, so a released binding does not trigger just
            // because the list is empty.
            return !pads.empty();
        }
        for (const auto& pad : pads)
            if (pad->checkStatus(inputID, trigger)) return true;
        return false;
    }
    auto pad = deviceID == FlxInputDeviceID::FIRST_ACTIVE ? FlxG::gamepads.getFirstActiveGamepad()
                                                          : FlxG::gamepads.getByID(deviceID);
    return pad && pad->checkStatus(inputID, trigger);
}
