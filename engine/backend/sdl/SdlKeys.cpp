/*
 * Turns SDL key codes into the backend's own codes: arithmetic covers four runs of consecutive
 * keys, and a switch handles the rest. It keeps no state, and since several SDL keys can share one
 * result, a code can't be mapped back to a single SDL key.
 */
#include "backend/KeyCodes.h"
#include "backend/sdl/SdlBackend.h"

namespace backend {

// An SDL_Keycode follows the current keyboard layout, not the key's physical place, so the same
// key can give another code after a layout change.
int flxKeyFromSdl(SDL_Keycode key) {
    // The offset carries over only while both sides run in the same order without gaps: SDLK_c is
    // 2 past SDLK_a and gives keys::A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return keys::A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return keys::ZERO + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return keys::F1 + (key - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so this run starts at 1 and 0 needs its own case in the
    // switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return keys::NUMPADONE + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_KP_0:
        return keys::NUMPADZERO;
    case SDLK_KP_MULTIPLY:
        return keys::NUMPADMULTIPLY;
    case SDLK_KP_PLUS:
        return keys::NUMPADPLUS;
    case SDLK_KP_MINUS:
        return keys::NUMPADMINUS;
    case SDLK_KP_PERIOD:
        return keys::NUMPADPERIOD;
    case SDLK_KP_DIVIDE:
        return keys::NUMPADSLASH;
    case SDLK_KP_ENTER:
        return keys::ENTER;
    case SDLK_PAGEUP:
        return keys::PAGEUP;
    case SDLK_PAGEDOWN:
        return keys::PAGEDOWN;
    case SDLK_HOME:
        return keys::HOME;
    case SDLK_END:
        return keys::END;
    case SDLK_INSERT:
        return keys::INSERT;
    case SDLK_ESCAPE:
        return keys::ESCAPE;
    case SDLK_MINUS:
        return keys::MINUS;
    // SDL names the key by its unshifted character; on a US layout this is the key that types +
    // with Shift.
    case SDLK_EQUALS:
        return keys::PLUS;
    case SDLK_DELETE:
        return keys::DELETE;
    case SDLK_BACKSPACE:
        return keys::BACKSPACE;
    case SDLK_LEFTBRACKET:
        return keys::LBRACKET;
    case SDLK_RIGHTBRACKET:
        return keys::RBRACKET;
    case SDLK_BACKSLASH:
        return keys::BACKSLASH;
    case SDLK_CAPSLOCK:
        return keys::CAPSLOCK;
    case SDLK_SEMICOLON:
        return keys::SEMICOLON;
    case SDLK_QUOTE:
        return keys::QUOTE;
    case SDLK_RETURN:
        return keys::ENTER;
    // Left and right modifiers fold into one code, so the result can't tell which side was used.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return keys::SHIFT;
    case SDLK_COMMA:
        return keys::COMMA;
    case SDLK_PERIOD:
        return keys::PERIOD;
    case SDLK_SLASH:
        return keys::SLASH;
    case SDLK_BACKQUOTE:
        return keys::GRAVEACCENT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return keys::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return keys::ALT;
    case SDLK_SPACE:
        return keys::SPACE;
    case SDLK_UP:
        return keys::UP;
    case SDLK_DOWN:
        return keys::DOWN;
    case SDLK_LEFT:
        return keys::LEFT;
    case SDLK_RIGHT:
        return keys::RIGHT;
    case SDLK_TAB:
        return keys::TAB;
    case SDLK_LGUI:
    case SDLK_RGUI:
        return keys::WINDOWS;
    case SDLK_APPLICATION:
        return keys::MENU;
    case SDLK_PRINTSCREEN:
        return keys::PRINTSCREEN;
    case SDLK_PAUSE:
        return keys::BREAK;
    case SDLK_NUMLOCKCLEAR:
        return keys::NUMLOCK;
    case SDLK_SCROLLLOCK:
        return keys::SCROLL_LOCK;
    default:
        return keys::NONE;
    }
}

} // namespace backend
