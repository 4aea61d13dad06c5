#pragma once
#include <string>

namespace backend {

enum class EventType {
    KeyDown,
    KeyUp,
    TextInput,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    PadAdded,
    PadRemoved,
    PadButtonDown,
    PadButtonUp,
    PadAxis,
    FocusGained,
    FocusLost,
    Resized,
    Quit,
};

// One input or window event, stamped with the game-clock time it happened (ms since start).
struct Event {
    EventType type = EventType::Quit;
    double timestamp = 0;
    int key = -1;        // key code for key events (backend/KeyCodes.h)
    int button = 0;      // mouse button, or the pad button code (backend/PadButtons.h)
    int padId = -1;      // gamepad instance id
    int axis = 0;        // pad axis index
    double value = 0;    // axis value (-1..1) or wheel steps
    int x = 0, y = 0;    // mouse position in window pixels, or new window size
    std::string text;    // typed text
    bool repeat = false; // a key-down the system repeats while the key is held
};

} // namespace backend
