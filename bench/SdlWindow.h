#pragma once
// The 1280x720 GL window the renderer benches draw into, installed as the current backend.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"

// False (with the reason printed) when no OpenGL 3.3 window opens; nothing is installed then.
inline bool installBenchWindow(const char* title, const char* failure, FILE* out = stderr) {
    auto sdl = std::make_unique<backend::SdlBackend>();
    backend::WindowAttributes window;
    window.title = title;
    window.width = 1280;
    window.height = 720;
    if (!sdl->openWindow(window)) {
        std::fprintf(out, "%s (%s)\n", failure, SDL_GetError());
        return false;
    }
    backend::install(std::move(sdl));
    return true;
}
