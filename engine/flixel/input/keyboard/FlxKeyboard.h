#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "flixel/input/FlxButtonStates.h"
#include "flixel/input/FlxInputState.h"

namespace backend {
struct Event;
}

// FlxG.keys: the polled keyboard state, changed once per frame from the frame's events.
// Codes are FlxKey's; ANY (-2) asks about every key; NONE (-1) and unknown names are never true.
class FlxKeyboard {
public:
    FlxKeyboard();

    // Off: every query is false.
    bool enabled = true;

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
