#pragma once
#include <deque>

#include "openfl/display/TextField.h"

namespace openfl {

// The frame-rate counter above the game: "FPS: n", measured over the last second.
class FPS : public TextField {
public:
    FPS(double x = 10, double y = 10, uint32_t rgb = 0x000000);

    // Whole frames per second.
    int currentFPS = 0;

    // Counts a frame at the given time (each "enterFrame", by the backend clock).
    void frameAt(double ms);

private:
    std::deque<double> times;
};

} // namespace openfl
