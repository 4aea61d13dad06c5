#pragma once

namespace backend {
struct Event;
}

// FlxG.mouse: pointer position in the world of the main camera, buttons and wheel.
class FlxMouse {
public:
    int x = 0;
    int y = 0;
    bool visible = true;

    void handleEvent(const backend::Event& event);
    void update();
    void reset();
};
