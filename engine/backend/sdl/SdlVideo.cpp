/*
 * Owns the renderer between start and stop, and brackets each frame with its begin, end and the
 * window's buffer swap.
 */
#include "backend/sdl/SdlVideo.h"

#include "backend/sdl/GlRenderer.h"
#include "core/Log.h"

namespace backend {

// Defined here because unique_ptr needs the complete GlRenderer to delete it, and the header only
// declares it.
SdlVideo::SdlVideo() = default;
SdlVideo::~SdlVideo() = default;

bool SdlVideo::start() {
    gl = std::make_unique<GlRenderer>();
    if (!gl->ok()) {
        TRACE("no usable OpenGL renderer");
        gl.reset();
        return false;
    }
    return true;
}

void SdlVideo::stop() { gl.reset(); }

render::Renderer* SdlVideo::renderer() { return gl.get(); }

void SdlVideo::beginFrame() {
    if (!window || !gl) return;
    int w = 0, h = 0;
    // Measured in pixels, which can exceed the window size on high-DPI displays.
    SDL_GL_GetDrawableSize(window, &w, &h);
    gl->beginFrame(w, h);
}

void SdlVideo::endFrame() {
    if (!window) return;
    if (gl) gl->endFrame();
    SDL_GL_SwapWindow(window);
}

} // namespace backend
