#pragma once

// The reference game size.
class GameDimensions {
public:
    static constexpr int width = 1280;
    static constexpr int height = 720;
};
