#pragma once

namespace backend {
struct Event;
}

// FlxG.gamepads: the connected pads and their polled buttons.
class FlxGamepadManager {
public:
    void handleEvent(const backend::Event& event);
    void update();
    void reset();
};
