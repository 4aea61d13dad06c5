/*
 * Pairs pad button codes with their names in one list and answers lookups in both directions from
 * a single table built from it. Since both conversions and both maps read that table, they can't
 * disagree.
 */
#include "flixel/input/gamepad/FlxGamepadInputID.h"

#include <map>

#include "flixel/input/CodeNames.h"
#include <utility>

namespace FlxGamepadInputID {
namespace {
// A code without a row here has no name and can't be reached by name, so a new button needs its
// row as well as its constant.
constexpr std::pair<const char*, int> names[] = {
    {"A", A},
    {"B", B},
    {"X", X},
    {"Y", Y},
    {"LEFT_SHOULDER", LEFT_SHOULDER},
    {"RIGHT_SHOULDER", RIGHT_SHOULDER},
    {"BACK", BACK},
    {"START", START},
    {"LEFT_STICK_CLICK", LEFT_STICK_CLICK},
    {"RIGHT_STICK_CLICK", RIGHT_STICK_CLICK},
    {"GUIDE", GUIDE},
    {"DPAD_UP", DPAD_UP},
    {"DPAD_DOWN", DPAD_DOWN},
    {"DPAD_LEFT", DPAD_LEFT},
    {"DPAD_RIGHT", DPAD_RIGHT},
    {"LEFT_TRIGGER", LEFT_TRIGGER},
    {"RIGHT_TRIGGER", RIGHT_TRIGGER},
    {"LEFT_STICK_DIGITAL_UP", LEFT_STICK_DIGITAL_UP},
    {"LEFT_STICK_DIGITAL_RIGHT", LEFT_STICK_DIGITAL_RIGHT},
    {"LEFT_STICK_DIGITAL_DOWN", LEFT_STICK_DIGITAL_DOWN},
    {"LEFT_STICK_DIGITAL_LEFT", LEFT_STICK_DIGITAL_LEFT},
    {"RIGHT_STICK_DIGITAL_UP", RIGHT_STICK_DIGITAL_UP},
    {"RIGHT_STICK_DIGITAL_RIGHT", RIGHT_STICK_DIGITAL_RIGHT},
    {"RIGHT_STICK_DIGITAL_DOWN", RIGHT_STICK_DIGITAL_DOWN},
    {"RIGHT_STICK_DIGITAL_LEFT", RIGHT_STICK_DIGITAL_LEFT},
};
} // namespace

const CodeNames& table() {
    // Built on the first call and never rebuilt, so start-up code in other files can already use
    // it. NONE is the answer for unknown names.
    static const CodeNames t(names, NONE);
    return t;
}

std::string toString(int code) { return table().name(code); }
int fromString(std::string_view name) { return table().code(name); }
const std::map<int, std::string>& toStringMap() { return table().byCode(); }
const std::map<std::string, int>& fromStringMap() { return table().byName(); }
} // namespace FlxGamepadInputID
