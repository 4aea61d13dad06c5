/*
 * Combines several inputs into one action that triggers when at least one of them does. check()
 * asks the inputs once per input update and caches the answer, and changing the input list drops
 * that cache.
 */
#include "flixel/input/actions/FlxActionDigital.h"

#include <algorithm>

#include "flixel/input/FlxInputs.h"
#include "flixel/input/actions/FlxActionInputDigitalGamepad.h"
#include "flixel/input/actions/FlxActionInputDigitalKeyboard.h"

FlxActionDigital::FlxActionDigital(std::string n, std::function<void(FlxActionDigital&)> cb)
    : name(std::move(n)), callback(std::move(cb)) {}

FlxActionDigital& FlxActionDigital::addKey(int key, int trigger) {
    return add(std::make_shared<FlxActionInputDigitalKeyboard>(key, trigger));
}

FlxActionDigital& FlxActionDigital::addGamepad(int inputID, int trigger, int gamepadID) {
    return add(std::make_shared<FlxActionInputDigitalGamepad>(inputID, trigger, gamepadID));
}

FlxActionDigital& FlxActionDigital::add(std::shared_ptr<FlxActionInput> input) {
    // Duplicates are compared by pointer, so calling addKey() twice with the same key still adds
    // two inputs.
    if (!input || std::find(inputs.begin(), inputs.end(), input) != inputs.end()) return *this;
    inputs.push_back(std::move(input));
    checkedOnce = false;
    return *this;
}

void FlxActionDigital::remove(const std::shared_ptr<FlxActionInput>& input) {
    auto it = std::find(inputs.begin(), inputs.end(), input);
    if (it == inputs.end()) return;
    inputs.erase(it);
    checkedOnce = false;
}

void FlxActionDigital::removeAll() {
    inputs.clear();
    checkedOnce = false;
}

bool FlxActionDigital::check() {
    const uint64_t frame = FlxInputs::updateCount();
    if (checkedOnce && checkedAt == frame) return triggered;
    // The frame is marked before the callback runs, so a callback that calls check() gets the
    // cached answer instead of recursing.
    checkedOnce = true;
    checkedAt = frame;
    // Stops at the first input that triggers; later ones are not asked.
    triggered = std::any_of(inputs.begin(), inputs.end(), [](const auto& in) { return in && in->check(); });
    if (triggered && callback) callback(*this);
    return triggered;
}
