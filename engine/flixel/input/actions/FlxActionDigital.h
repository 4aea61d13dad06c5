#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/input/actions/FlxActionInput.h"
#include "flixel/input/actions/FlxInputDevice.h"

// A named yes/no action fed by any number of inputs: true in a frame when any input is in its
// trigger state. Computed once per frame, so every check in a frame agrees.
class FlxActionDigital {
public:
    explicit FlxActionDigital(std::string name = "", std::function<void(FlxActionDigital&)> callback = {});

    std::string name;
    std::vector<std::shared_ptr<FlxActionInput>> inputs;
    // Runs in the frame's first check (or update) when the action triggers.
    std::function<void(FlxActionDigital&)> callback;

    FlxActionDigital& addKey(int key, int trigger);
    FlxActionDigital& addGamepad(int inputID, int trigger, int gamepadID = FlxInputDeviceID::FIRST_ACTIVE);
    // Ignores null and inputs already in.
    FlxActionDigital& add(std::shared_ptr<FlxActionInput> input);
    // Takes the input out; it lives on wherever else it is held.
    void remove(const std::shared_ptr<FlxActionInput>& input);
    void removeAll();

    bool check();
    void update() { check(); }

private:
    uint64_t checkedAt = 0;
    bool checkedOnce = false;
    bool triggered = false;
};
