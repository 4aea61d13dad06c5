#include "openfl/display/FPS.h"

#include <string>

#include "backend/Backend.h"

namespace openfl {

FPS::FPS(double px, double py, uint32_t rgb) {
    x = px;
    y = py;
    setTextFormat("", 12, rgb);
    setText("FPS: 0");
    // Measured every frame, shown or hidden: the game reads the figure either way.
    addEventListener(Event::ENTER_FRAME, [this](const Event&) {
        if (backend::installed()) frameAt(backend::current().nowMs());
    });
}

void FPS::frameAt(double ms) {
    times.push_back(ms);
    while (!times.empty() && times.front() <= ms - 1000)
        times.pop_front();
    const int measured = static_cast<int>(times.size());
    if (measured != currentFPS) {
        currentFPS = measured;
        setText("FPS: " + std::to_string(currentFPS));
    }
}

} // namespace openfl
