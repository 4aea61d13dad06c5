#pragma once
#include <cstdint>
#include <vector>

// Polled states of a set of buttons addressed by code 0..size-1. Events arrive during a frame; update()
// turns them into the frame's state, so a press and release within one frame still reads as
// justPressed and justReleased (no tap is lost). Out-of-range codes, NONE (-1) included, are never
// pressed and never index anything.
class FlxButtonStates {
public:
    explicit FlxButtonStates(int size);

    void press(int code);
    void release(int code);
    void update();
    // Everything up, with no just-pressed or just-released left.
    void reset();

    bool pressed(int code) const;
    bool justPressed(int code) const;
    bool justReleased(int code) const;
    // One of FlxInputState's codes.
    bool check(int code, int state) const;
    // Any code in the given state.
    bool any(int state) const;
    // Lowest code in the given state, or -1.
    int first(int state) const;
    int size() const { return static_cast<int>(down.size()); }

private:
    std::vector<uint8_t> down;     // live, from events
    std::vector<uint8_t> wentDown; // events of the frame being collected
    std::vector<uint8_t> wentUp;
    std::vector<uint8_t> held; // the polled frame
    std::vector<uint8_t> justDown;
    std::vector<uint8_t> justUp;
    bool valid(int code) const { return code >= 0 && code < size(); }
};
