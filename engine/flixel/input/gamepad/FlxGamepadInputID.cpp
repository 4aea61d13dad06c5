#include "flixel/input/gamepad/FlxGamepadInputID.h"

#include <cctype>
#include <map>
#include <utility>

namespace FlxGamepadInputID {
namespace {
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

std::string toString(int code) {
    for (const auto& [name, c] : names)
        if (c == code) return name;
    return "";
}

int fromString(std::string_view name) {
    std::string upper(name);
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const auto& [n, c] : names)
        if (upper == n) return c;
    return NONE;
}

const std::map<int, std::string>& toStringMap() {
    static const std::map<int, std::string> map = [] {
        std::map<int, std::string> m;
        for (const auto& [name, c] : names)
            m.emplace(c, name);
        return m;
    }();
    return map;
}

const std::map<std::string, int>& fromStringMap() {
    static const std::map<std::string, int> map = [] {
        std::map<std::string, int> m;
        for (const auto& [name, c] : names)
            m.emplace(name, c);
        return m;
    }();
    return map;
}
} // namespace FlxGamepadInputID
