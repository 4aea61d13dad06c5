#pragma once
#include <map>
#include <string>
#include <string_view>

#include "backend/KeyCodes.h"

// Keyboard codes: the backend's key codes by the names the game uses (FlxKey::LEFT). NONE (-1) is
// never pressed.
namespace FlxKey {
using namespace backend::keys;

// Upper-case name of a code ("LEFT", "NUMPADFOUR"); "" for codes without a name.
std::string toString(int code);
// Code of a name, ignoring case; NONE for unknown names.
int fromString(std::string_view name);
// Every named code: code to name, and name to code.
const std::map<int, std::string>& toStringMap();
const std::map<std::string, int>& fromStringMap();
} // namespace FlxKey
