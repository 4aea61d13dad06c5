/*
 * Keeps the saved binds complete and readable as text. Two tables pair save keys with defaults:
 * keyCheck() walks both to fill what is missing, and resetBinds() writes them all back. Lanes
 * stand apart from the other binds because only they are tested for numpad keys.
 */
#include "KeyBinds.h"

#include "BrylEngineData.h"
#include "Controls.h"
#include "PlayerSettings.h"
#include "core/Log.h"
#include "flixel/FlxG.h"

bool KeyBinds::gamepad = false;

namespace {

struct BindDefault {
    const char* key;
    const char* value;
    const char* missingLine;
};

constexpr BindDefault laneBinds[] = {
    {"upBind", "W", "No UP"},
    {"downBind", "S", "No DOWN"},
    {"leftBind", "A", "No LEFT"},
    {"rightBind", "D", "No RIGHT"},
};

// Order matters: resetBinds() takes the kill bind by index 4 and the gamepad binds by 0 to 3, so a
// row added or moved here needs a change there.
constexpr BindDefault otherBinds[] = {
    {"gpupBind", "DPAD_UP", "No GUP"},
    {"gpdownBind", "DPAD_DOWN", "No GDOWN"},
    {"gpleftBind", "DPAD_LEFT", "No GLEFT"},
    {"gprightBind", "DPAD_RIGHT", "No GRIGHT"},
    {"killBind", "R", "No KILL"},
};

} // namespace

std::string KeyBinds::savedName(std::string_view key) {
    const json::Value& value = FlxG::save.get(key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "null";
    return json::write(value);
}

void KeyBinds::keyCheck() {
    FlxSave& save = FlxG::save;
    // The numpad test runs after the missing key is filled, so it sees a real name. Any name
    // containing NUMPAD counts: a left lane saved as NUMPADFOUR becomes A.
    for (const BindDefault& bind : laneBinds) {
        if (!save.has(bind.key)) {
            save.set(bind.key, bind.value);
            TRACE(bind.missingLine);
        }
        // Numpad keys are reserved, so a lane bound to one falls back to its default.
        if (savedName(bind.key).find("NUMPAD") != std::string::npos) save.set(bind.key, bind.value);
    }
    for (const BindDefault& bind : otherBinds) {
        if (!save.has(bind.key)) {
            save.set(bind.key, bind.value);
            TRACE(bind.missingLine);
        }
    }
    TRACE(savedName("leftBind") + "-" + savedName("downBind") + "-" + savedName("upBind") + "-" +
          savedName("rightBind"));
}

void KeyBinds::resetBinds() {
    FlxSave& save = FlxG::save;
    for (const BindDefault& bind : laneBinds)
        save.set(bind.key, bind.value);
    // The kill bind comes before the gamepad binds in the written order.
    save.set(otherBinds[4].key, otherBinds[4].value);
    for (int i = 0; i < 4; ++i)
        save.set(otherBinds[i].key, otherBinds[i].value);
    if (PlayerSettings::player1) PlayerSettings::player1->controls->loadKeyBinds();
}
