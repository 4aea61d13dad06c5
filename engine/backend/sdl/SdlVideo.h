#pragma once
#include <SDL.h>

#include <memory>

#include "backend/Video.h"

namespace backend {

class GlRenderer;

// The window's GL context and its renderer.
class SdlVideo : public Video {
public:
    SdlVideo();
    ~SdlVideo() override;
    void beginFrame() override;
    void endFrame() override;
    render::Renderer* renderer() override;

    // After the context is made current / before it is deleted.
    bool start();
    void stop();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

private:
    std::unique_ptr<GlRenderer> gl;
};

} // namespace backend
