#pragma once
#include <string>
#include <vector>

// One named animation: frame indices into the sprite's frames and a frame rate.
class FlxAnimation {
public:
    FlxAnimation(std::string name, std::vector<int> frames, double frameRate = 30, bool looped = true,
                 bool flipX = false, bool flipY = false)
        : name(std::move(name)), frames(std::move(frames)), frameRate(frameRate), looped(looped),
          flipX(flipX), flipY(flipY) {}

    std::string name;
    // Mutable: callers may swap frame lists between animations.
    std::vector<int> frames;
    // 0 holds the current frame and never finishes.
    double frameRate;
    bool looped;
    bool flipX;
    bool flipY;

    int curFrame = 0;
    bool finished = true;
    bool paused = true;
    bool reversed = false;
    // Seconds since the last frame change.
    double elapsed = 0;

    int numFrames() const { return static_cast<int>(frames.size()); }
    // The frame index of the current frame, or -1 for an animation without frames.
    int frameIndex() const {
        return curFrame >= 0 && curFrame < numFrames() ? frames[static_cast<size_t>(curFrame)] : -1;
    }
};
