#pragma once
#include <functional>

#include "openfl/display/DisplayObjectContainer.h"

namespace backend {
struct Event;
}

namespace openfl {

// The root of the display list: the window's size, the frame-rate cap and the raw input events.
class Stage : public DisplayObjectContainer {
public:
    int stageWidth = 1280;
    int stageHeight = 720;

    double frameRate() const { return rate; }
    // The cap; zero, negative or non-finite values are ignored.
    void setFrameRate(double fps);

    // One frame of the display list: the game's frame-start hook, the backend events in arrival order
    // (stage key events first, then the game's own routing), then "enterFrame" everywhere.
    void runFrame(const std::vector<backend::Event>& events);

    // The game object's hooks: pending switches before events, and its own copy of every event.
    std::function<void()> onFrameStart;
    std::function<void(const backend::Event&)> onBackendEvent;

private:
    double rate = 60;
    void deliver(const backend::Event& event);
};

} // namespace openfl
