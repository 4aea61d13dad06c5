#pragma once
#include <string>
#include <string_view>

// The saved lane bindings (names of keys and gamepad buttons) and their defaults.
class KeyBinds {
public:
    // True while the player uses a gamepad; set at start-up and flipped by the key-binding menu.
    static bool gamepad;

    // Fills missing bind keys with their defaults and drops numpad keys from the lanes. Never flushes.
    static void keyCheck();
    // Writes all nine defaults, then rebuilds player one's bindings. Never flushes.
    static void resetBinds();

    // A saved bind as text: strings as they are, a missing value as "null", other values as JSON.
    static std::string savedName(std::string_view key);
};
