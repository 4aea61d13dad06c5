#pragma once
#include <string>

namespace openfl {

// One event for every kind the display list sends; key events fill keyCode and timestamp.
struct Event {
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = "ioError";

    std::string type;
    // FlxKey code.
    int keyCode = -1;
    unsigned charCode = 0;
    // Game-clock ms when it happened.
    double timestamp = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    std::string text;
};

struct KeyboardEvent {
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
};

} // namespace openfl
