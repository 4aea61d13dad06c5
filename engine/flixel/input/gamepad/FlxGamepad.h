#pragma once
#include <array>
#include <string_view>

#include "flixel/input/FlxButtonStates.h"
#include "flixel/input/FlxInputState.h"

// One connected pad: buttons by FlxGamepadInputID, polled once per frame like the keyboard.
class FlxGamepad {
public:
    // Axis indices of pad-axis events: sticks -1..1 (y positive is down), triggers 0..1.
    static constexpr int AXIS_LEFT_X = 0, AXIS_LEFT_Y = 1, AXIS_RIGHT_X = 2, AXIS_RIGHT_Y = 3,
                         AXIS_LEFT_TRIGGER = 4, AXIS_RIGHT_TRIGGER = 5, AXIS_COUNT = 6;
    // How far a stick or trigger goes before it reads as a button.
    static constexpr double DIGITAL_THRESHOLD = 0.5;

    explicit FlxGamepad(int id);

    // The manager's slot number: 0 for the first pad connected, reused after a pad goes.
    const int id;
    bool connected = true;

    bool pressed(int code) const { return checkStatus(code, FlxInputState::PRESSED); }
    bool justPressed(int code) const { return checkStatus(code, FlxInputState::JUST_PRESSED); }
    bool justReleased(int code) const { return checkStatus(code, FlxInputState::JUST_RELEASED); }
    bool pressed(std::string_view name) const;
    bool justPressed(std::string_view name) const;
    bool justReleased(std::string_view name) const;
    // Codes are FlxGamepadInputID's; ANY asks about every button; NONE is never true.
    bool checkStatus(int code, int state) const;
    // Lowest code just pressed this frame, or -1.
    int firstJustPressedID() const;
    int firstPressedID() const;
    double axis(int index) const;

    // From the manager.
    void buttonDown(int code) { buttons.press(code); }
    void buttonUp(int code) { buttons.release(code); }
    // True when the move pushed a stick or trigger past the threshold.
    bool setAxis(int index, double value);
    void update() { buttons.update(); }
    void reset();

private:
    FlxButtonStates buttons;
    std::array<double, AXIS_COUNT> axes{};
    void digital(int code, bool on);
};
