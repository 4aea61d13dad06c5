/*
 * Collects button events and publishes them once per frame. press() and release() touch only the
 * live state and the collecting flags, update() copies these into the polled state, and the
 * queries read only that, so answers stay the same between two updates.
 */
#include "flixel/input/FlxButtonStates.h"

#include <algorithm>

#include "flixel/input/FlxInputState.h"

FlxButtonStates::FlxButtonStates(int n) {
    const auto count = static_cast<size_t>(std::max(n, 0));
    for (auto* v : {&down, &wentDown, &wentUp, &held, &justDown, &justUp})
        v->assign(count, 0);
}

void FlxButtonStates::press(int code) {
    if (!valid(code)) return;
    const auto i = static_cast<size_t>(code);
    // A repeated press of a button already down must not count as a new one.
    if (down[i]) return;
    down[i] = 1;
    wentDown[i] = 1;
}

void FlxButtonStates::release(int code) {
    if (!valid(code)) return;
    const auto i = static_cast<size_t>(code);
    // A release without a press (held before the game saw it) changes nothing.
    if (!down[i]) return;
    down[i] = 0;
    wentUp[i] = 1;
}

void FlxButtonStates::update() {
    held = down;
    // The swap hands over the collected flags; the old ones that come back are cleared for the
    // next frame.
    justDown.swap(wentDown);
    justUp.swap(wentUp);
    std::fill(wentDown.begin(), wentDown.end(), 0);
    std::fill(wentUp.begin(), wentUp.end(), 0);
}

void FlxButtonStates::reset() {
    for (auto* v : {&down, &wentDown, &wentUp, &held, &justDown, &justUp})
        std::fill(v->begin(), v->end(), 0);
}

bool FlxButtonStates::pressed(int code) const {
    // A tap pressed and released between two updates leaves held at 0, so justDown is needed to
    // report it.
    return valid(code) && (held[static_cast<size_t>(code)] || justDown[static_cast<size_t>(code)]);
}

bool FlxButtonStates::justPressed(int code) const {
    return valid(code) && justDown[static_cast<size_t>(code)];
}

bool FlxButtonStates::justReleased(int code) const {
    return valid(code) && justUp[static_cast<size_t>(code)];
}

bool FlxButtonStates::check(int code, int state) const {
    // Without this, RELEASED below would be true for an invalid code.
    if (!valid(code)) return false;
    switch (state) {
    case FlxInputState::PRESSED:
        return pressed(code);
    case FlxInputState::JUST_PRESSED:
        return justPressed(code);
    case FlxInputState::JUST_RELEASED:
        return justReleased(code);
    case FlxInputState::RELEASED:
        return !pressed(code);
    default:
        return false;
    }
}

bool FlxButtonStates::any(int state) const { return first(state) >= 0; }

int FlxButtonStates::first(int state) const {
    for (int c = 0; c < size(); ++c)
        if (check(c, state)) return c;
    return -1;
}
