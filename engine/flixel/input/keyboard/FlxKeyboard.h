#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Signal.h"
#include "flixel/input/FlxButtonStates.h"
#include "flixel/input/FlxInputState.h"

namespace backend {
struct Event;
}

// FlxG.keys: the polled keyboard state, changed once per frame from the frame's events.
// Codes are FlxKey's; ANY (-2) asks about every key; NONE (-1) and unknown names are never true.
//
// The polled state and the stage's "keyDown" listeners see one press per key; the system's auto-repeat
// and typed text reach only the listeners of the signals below (text fields), in arrival order.
class FlxKeyboard {
public:
    FlxKeyboard();

    // Off: every query is false and the signals stay quiet.
    bool enabled = true;

    struct KeyInput {
        int keyCode = -1;     // FlxKey
        double timestamp = 0; // game-clock ms
        bool repeat = false;  // the system's auto-repeat of a held key
    };
    // Every key-down, the auto-repeats included (repeat = true). Listeners remove themselves when they go.
    Signal<const KeyInput&> onKeyDown;
    // Text as the system composed it from the keys (layout, shift, dead keys), UTF-8.
    Signal<const std::string&> onTextInput;

    // Frame step 2: a key event in arrival order.
    void handleEvent(const backend::Event& event);
    // Frame step 3: the frame's presses and releases become the polled state.
    void update();
    // Everything released (focus loss, state switch).
    void reset();

    bool pressed(int code) const { return checkStatus(code, FlxInputState::PRESSED); }
    bool justPressed(int code) const { return checkStatus(code, FlxInputState::JUST_PRESSED); }
    bool justReleased(int code) const { return checkStatus(code, FlxInputState::JUST_RELEASED); }
    bool pressed(std::string_view name) const;
    bool justPressed(std::string_view name) const;
    bool justReleased(std::string_view name) const;
    // state: one of FlxInputState's codes.
    bool checkStatus(int code, int state) const;

    bool anyPressed(const std::vector<int>& codes) const;
    bool anyJustPressed(const std::vector<int>& codes) const;
    bool anyJustReleased(const std::vector<int>& codes) const;

    // Name of the lowest-coded key in that state, or "".
    std::string firstPressed() const;
    std::string firstJustPressed() const;
    std::string firstJustReleased() const;

private:
    FlxButtonStates keys;
    static int codeOf(std::string_view name);
};
