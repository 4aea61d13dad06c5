#pragma once
#include <map>
#include <string>
#include <string_view>

#include "backend/PadButtons.h"

// Gamepad button codes: the backend's pad button codes by the names the game uses
// (FlxGamepadInputID::DPAD_UP).
namespace FlxGamepadInputID {
using namespace backend::pad;

// Upper-case name of a code ("DPAD_UP"); "" for codes without a name.
std::string toString(int code);
// Code of a name, ignoring case; NONE for unknown names.
int fromString(std::string_view name);
// Every named code: code to name, and name to code.
const std::map<int, std::string>& toStringMap();
const std::map<std::string, int>& fromStringMap();
} // namespace FlxGamepadInputID
