#pragma once

namespace backend {

// The drawing side of a backend. The renderer builds on this; the core only brackets frames.
class Video {
public:
    virtual ~Video() = default;
    // Called once a frame before anything draws; clears the window to black.
    virtual void beginFrame() = 0;
    // Called once a frame after everything drew; shows the frame.
    virtual void endFrame() = 0;
};

} // namespace backend
