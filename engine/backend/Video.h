#pragma once

namespace render {
class Renderer;
}

namespace backend {

// The drawing side of a backend: brackets each frame and owns the renderer of the window.
class Video {
public:
    virtual ~Video() = default;
    // Called once a frame before anything draws; the window starts black.
    virtual void beginFrame() = 0;
    // Called once a frame after everything drew; draws the window's list and shows the frame.
    virtual void endFrame() = 0;
    // Null while there is no window.
    virtual render::Renderer* renderer() = 0;
};

} // namespace backend
