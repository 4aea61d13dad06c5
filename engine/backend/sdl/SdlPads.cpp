/*
 * Keeps a map of open controllers keyed by SDL's joystick instance id and turns controller events
 * into backend events. A device must be added through translate before its buttons and axes are
 * passed on; removal or closeAll ends that.
 */
#include "backend/sdl/SdlPads.h"

#include <algorithm>

#include "backend/PadButtons.h"

namespace backend {

int SdlPads::buttonCode(int sdlButton) {
    namespace id = pad;
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        return id::A;
    case SDL_CONTROLLER_BUTTON_B:
        return id::B;
    case SDL_CONTROLLER_BUTTON_X:
        return id::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return id::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return id::BACK;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return id::GUIDE;
    case SDL_CONTROLLER_BUTTON_START:
        return id::START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return id::LEFT_STICK_CLICK;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return id::RIGHT_STICK_CLICK;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return id::LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return id::RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return id::DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return id::DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return id::DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return id::DPAD_RIGHT;
    default:
        return id::NONE;
    }
}

// Fills only the fields that belong to the event's type, and leaves out untouched when it returns
// false.
bool SdlPads::translate(const SDL_Event& e, Event& out) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For an added device, which is a device index that can shift as pads come and go; in the
        // other controller events it is the instance id. The id is therefore read from the opened
        // pad and used as the key.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) return false;
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (open.count(instance)) {
            SDL_GameControllerClose(pad); // already announced; SDL counts opens
            return false;
        }
        open[instance] = pad;
        out.type = EventType::PadAdded;
        out.padId = instance;
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = open.find(e.cdevice.which);
        // A device that was never opened, or is already gone, has no entry and gives no event.
        if (it == open.end()) return false;
        SDL_GameControllerClose(it->second);
        open.erase(it);
        out.type = EventType::PadRemoved;
        out.padId = e.cdevice.which;
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int code = buttonCode(e.cbutton.button);
        // Buttons without a code are dropped, as are events from pads that aren't in the map.
        if (code < 0 || !open.count(e.cbutton.which)) return false;
        out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::PadButtonDown : EventType::PadButtonUp;
        out.padId = e.cbutton.which;
        out.button = code;
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (!open.count(e.caxis.which) || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return false;
        out.type = EventType::PadAxis;
        out.padId = e.caxis.which;
        // SDL's axis order is the game's: left x, left y, right x, right y, left trigger, right trigger.
        out.axis = e.caxis.axis;
        // The raw value runs from -32768 to 32767, so full negative gives about -1.00003 and is
        // clamped to -1. Triggers start at 0 and so stay within 0..1.
        out.value = std::clamp(e.caxis.value / 32767.0, -1.0, 1.0);
        return true;
    }
    default:
        return false;
    }
}

void SdlPads::closeAll() {
    for (auto& [instance, pad] : open)
        SDL_GameControllerClose(pad);
    // Without this, the destructor would close the same handles again after an explicit closeAll.
    open.clear();
}

} // namespace backend
