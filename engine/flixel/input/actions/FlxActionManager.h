#pragma once

// Handed to FlxG.inputs.add by the game's input set-up; action sets are polled through their checks,
// so it does nothing.
class FlxActionManager {
public:
    void update() {}
};
