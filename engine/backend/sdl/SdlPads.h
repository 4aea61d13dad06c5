#pragma once
#include <SDL.h>

#include <map>

#include "backend/Event.h"

namespace backend {

// SDL game controllers: opens pads as they are plugged in, closes them as they go, and turns their
// events into backend events (buttons as backend/PadButtons.h codes, axes -1..1 or 0..1 for triggers).
class SdlPads {
public:
    SdlPads() = default;
    ~SdlPads() { closeAll(); }
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // False when the SDL event is not a controller event for the game.
    bool translate(const SDL_Event& e, Event& out);
    void closeAll();
    int openCount() const { return static_cast<int>(open.size()); }

    // SDL controller button to its code (backend/PadButtons.h); -1 for buttons without one.
    static int buttonCode(int sdlButton);

private:
    std::map<SDL_JoystickID, SDL_GameController*> open;
};

} // namespace backend
