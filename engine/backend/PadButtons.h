#pragma once

// The backend's gamepad button codes: what a pad button event's `button` holds. One scheme for every pad
// (SDL's game-controller layout); the sticks and the triggers also read as buttons once pushed past half
// way. NONE (-1) is a button with no code, ANY (-2) a query about every button. FlxGamepadInputID names them.
namespace backend::pad {
constexpr int ANY = -2;
constexpr int NONE = -1;
constexpr int A = 0, B = 1, X = 2, Y = 3, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, BACK = 6, START = 7,
              LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10, DPAD_UP = 11, DPAD_DOWN = 12,
              DPAD_LEFT = 13, DPAD_RIGHT = 14, LEFT_TRIGGER = 15, RIGHT_TRIGGER = 16;
constexpr int LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36,
              LEFT_STICK_DIGITAL_LEFT = 37, RIGHT_STICK_DIGITAL_UP = 38, RIGHT_STICK_DIGITAL_RIGHT = 39,
              RIGHT_STICK_DIGITAL_DOWN = 40, RIGHT_STICK_DIGITAL_LEFT = 41;
constexpr int MAX_CODE = 41;
} // namespace backend::pad
