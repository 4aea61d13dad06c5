#pragma once
#include <map>
#include <string>
#include <string_view>

// Gamepad button codes, one scheme for every pad (SDL's game-controller layout). The left and right
// sticks and the triggers also read as buttons once pushed past half way.
namespace FlxGamepadInputID {
constexpr int ANY = -2;
constexpr int NONE = -1;
constexpr int A = 0, B = 1, X = 2, Y = 3, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, BACK = 6, START = 7,
              LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10, DPAD_UP = 11, DPAD_DOWN = 12,
              DPAD_LEFT = 13, DPAD_RIGHT = 14, LEFT_TRIGGER = 15, RIGHT_TRIGGER = 16;
constexpr int LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36,
              LEFT_STICK_DIGITAL_LEFT = 37, RIGHT_STICK_DIGITAL_UP = 38, RIGHT_STICK_DIGITAL_RIGHT = 39,
              RIGHT_STICK_DIGITAL_DOWN = 40, RIGHT_STICK_DIGITAL_LEFT = 41;
constexpr int MAX_CODE = 41;

// Upper-case name of a code ("DPAD_UP"); "" for codes without a name.
std::string toString(int code);
// Code of a name, ignoring case; NONE for unknown names.
int fromString(std::string_view name);
// Every named code: code to name, and name to code.
const std::map<int, std::string>& toStringMap();
const std::map<std::string, int>& fromStringMap();
} // namespace FlxGamepadInputID
