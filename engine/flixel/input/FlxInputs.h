#pragma once

// FlxG.inputs: accepts input managers and does nothing with them; our managers update themselves.
class FlxInputs {
public:
    template <class T>
    T& add(T& manager) {
        return manager;
    }
};
