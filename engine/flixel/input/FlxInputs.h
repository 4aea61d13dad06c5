#pragma once
#include <cstdint>

// FlxG.inputs: accepts input managers and does nothing with them; our managers update themselves.
class FlxInputs {
public:
    template <class T>
    T& add(T& manager) {
        return manager;
    }

    // Advanced by every polled-input update, so anything computed from input state can tell that a
    // new frame's state has arrived (actions compute their check once per frame from it).
    static uint64_t updateCount() { return updates; }
    static void advance() { ++updates; }

private:
    static inline uint64_t updates = 0;
};
