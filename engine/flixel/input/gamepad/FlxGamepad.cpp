/*
 * Holds one pad's button states and raw axis values and answers queries by code or by name. Stick
 * and trigger moves are also turned into button presses and releases, so a binding treats them
 * like real buttons. Name queries are resolved to a code first and end in checkStatus, which is
 * false for a disconnected pad.
 */
#include "flixel/input/gamepad/FlxGamepad.h"

#include <cmath>

#include "flixel/input/gamepad/FlxGamepadInputID.h"

FlxGamepad::FlxGamepad(int padId) : id(padId), buttons(FlxGamepadInputID::MAX_CODE + 1) {}

bool FlxGamepad::pressed(std::string_view name) const { return pressed(FlxGamepadInputID::fromString(name)); }
bool FlxGamepad::justPressed(std::string_view name) const {
    return justPressed(FlxGamepadInputID::fromString(name));
}
bool FlxGamepad::justReleased(std::string_view name) const {
    return justReleased(FlxGamepadInputID::fromString(name));
}

bool FlxGamepad::checkStatus(int code, int state) const {
    if (!connected) return false;
    // On an idle pad every button is up, so ANY with RELEASED would nearly always hold; it is
    // answered false instead.
    if (code == FlxGamepadInputID::ANY) return state != FlxInputState::RELEASED && buttons.any(state);
    return buttons.check(code, state);
}

int FlxGamepad::firstJustPressedID() const {
    return connected ? buttons.first(FlxInputState::JUST_PRESSED) : -1;
}
int FlxGamepad::firstPressedID() const { return connected ? buttons.first(FlxInputState::PRESSED) : -1; }

double FlxGamepad::axis(int index) const {
    return index >= 0 && index < AXIS_COUNT ? axes[static_cast<size_t>(index)] : 0.0;
}

void FlxGamepad::digital(int code, bool on) {
    if (on)
        buttons.press(code);
    else
        buttons.release(code);
}

bool FlxGamepad::setAxis(int index, double value) {
    // A bad index or a NaN changes nothing: the last good value and its buttons stay.
    if (index < 0 || index >= AXIS_COUNT || !std::isfinite(value)) return false;
    axes[static_cast<size_t>(index)] = value;
    // Each move sets both directions of its axis. On left X, -0.7 presses LEFT and releases RIGHT,
    // and 0.2 releases both, so opposite directions are not left held together.
    const bool neg = value <= -DIGITAL_THRESHOLD, pos = value >= DIGITAL_THRESHOLD;
    namespace id = FlxGamepadInputID;
    switch (index) {
    case AXIS_LEFT_X:
        digital(id::LEFT_STICK_DIGITAL_LEFT, neg);
        digital(id::LEFT_STICK_DIGITAL_RIGHT, pos);
        break;
    case AXIS_LEFT_Y:
        digital(id::LEFT_STICK_DIGITAL_UP, neg);
        digital(id::LEFT_STICK_DIGITAL_DOWN, pos);
        break;
    case AXIS_RIGHT_X:
        digital(id::RIGHT_STICK_DIGITAL_LEFT, neg);
        digital(id::RIGHT_STICK_DIGITAL_RIGHT, pos);
        break;
    case AXIS_RIGHT_Y:
        digital(id::RIGHT_STICK_DIGITAL_UP, neg);
        digital(id::RIGHT_STICK_DIGITAL_DOWN, pos);
        break;
    case AXIS_LEFT_TRIGGER:
        digital(id::LEFT_TRIGGER, pos);
        break;
    case AXIS_RIGHT_TRIGGER:
        digital(id::RIGHT_TRIGGER, pos);
        break;
    default:
        break;
    }
    // Judged by position, not by crossing: going on from 0.6 to 0.8 gives true again.
    return neg || pos;
}

void FlxGamepad::reset() {
    buttons.reset();
    axes.fill(0);
}
