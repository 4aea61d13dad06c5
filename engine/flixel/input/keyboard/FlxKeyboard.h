#pragma once

namespace backend {
struct Event;
}

// FlxG.keys: the polled keyboard state, changed once per frame from the frame's events.
class FlxKeyboard {
public:
    bool enabled = true;

    // Frame step 2: a key event in arrival order.
    void handleEvent(const backend::Event& event);
    // Frame step 3: the frame's presses and releases become the polled state.
    void update();
    // Everything released (focus loss, state switch).
    void reset();
};
