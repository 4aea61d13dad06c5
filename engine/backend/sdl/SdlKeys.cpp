#include "backend/sdl/SdlBackend.h"
#include "flixel/input/FlxKey.h"

namespace backend {

int flxKeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return FlxKey::A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return FlxKey::ZERO + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return FlxKey::F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return FlxKey::NUMPADONE + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_KP_0: return FlxKey::NUMPADZERO;
    case SDLK_KP_MULTIPLY: return FlxKey::NUMPADMULTIPLY;
    case SDLK_KP_PLUS: return FlxKey::NUMPADPLUS;
    case SDLK_KP_MINUS: return FlxKey::NUMPADMINUS;
    case SDLK_KP_PERIOD: return FlxKey::NUMPADPERIOD;
    case SDLK_KP_DIVIDE: return FlxKey::NUMPADSLASH;
    case SDLK_KP_ENTER: return FlxKey::ENTER;
    case SDLK_PAGEUP: return FlxKey::PAGEUP;
    case SDLK_PAGEDOWN: return FlxKey::PAGEDOWN;
    case SDLK_HOME: return FlxKey::HOME;
    case SDLK_END: return FlxKey::END;
    case SDLK_INSERT: return FlxKey::INSERT;
    case SDLK_ESCAPE: return FlxKey::ESCAPE;
    case SDLK_MINUS: return FlxKey::MINUS;
    case SDLK_EQUALS: return FlxKey::PLUS;
    case SDLK_DELETE: return FlxKey::DELETE;
    case SDLK_BACKSPACE: return FlxKey::BACKSPACE;
    case SDLK_LEFTBRACKET: return FlxKey::LBRACKET;
    case SDLK_RIGHTBRACKET: return FlxKey::RBRACKET;
    case SDLK_BACKSLASH: return FlxKey::BACKSLASH;
    case SDLK_CAPSLOCK: return FlxKey::CAPSLOCK;
    case SDLK_SEMICOLON: return FlxKey::SEMICOLON;
    case SDLK_QUOTE: return FlxKey::QUOTE;
    case SDLK_RETURN: return FlxKey::ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return FlxKey::SHIFT;
    case SDLK_COMMA: return FlxKey::COMMA;
    case SDLK_PERIOD: return FlxKey::PERIOD;
    case SDLK_SLASH: return FlxKey::SLASH;
    case SDLK_BACKQUOTE: return FlxKey::GRAVEACCENT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return FlxKey::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return FlxKey::ALT;
    case SDLK_SPACE: return FlxKey::SPACE;
    case SDLK_UP: return FlxKey::UP;
    case SDLK_DOWN: return FlxKey::DOWN;
    case SDLK_LEFT: return FlxKey::LEFT;
    case SDLK_RIGHT: return FlxKey::RIGHT;
    case SDLK_TAB: return FlxKey::TAB;
    case SDLK_LGUI:
    case SDLK_RGUI: return FlxKey::WINDOWS;
    case SDLK_APPLICATION: return FlxKey::MENU;
    case SDLK_PRINTSCREEN: return FlxKey::PRINTSCREEN;
    case SDLK_PAUSE: return FlxKey::BREAK;
    case SDLK_NUMLOCKCLEAR: return FlxKey::NUMLOCK;
    case SDLK_SCROLLLOCK: return FlxKey::SCROLL_LOCK;
    default: return FlxKey::NONE;
    }
}

} // namespace backend
