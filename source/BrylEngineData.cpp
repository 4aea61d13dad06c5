#include "BrylEngineData.h"

#include <cmath>
#include <memory>

#include "Conductor.h"
#include "Controls.h"
#include "KeyBinds.h"
#include "Main.h"
#include "PlayerSettings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "openfl/Lib.h"

namespace {

struct Setting {
    const char* key;
    json::Value value;
};

// In the order the defaults are written on a first start.
const Setting settingsBeforeCap[] = {
    {"weekUnlocked", 7},     {"newInput", true}, {"downscroll", false},     {"antialiasing", true},
    {"missSounds", true},    {"dfjk", false},    {"accuracyDisplay", true}, {"offset", 0},
    {"songPosition", false}, {"fps", false},
};
const Setting settingsAfterChangedHit[] = {{"fpsRain", false}, {"fpsCap", 120}};
const Setting settingsAfterCap[] = {
    {"scrollSpeed", 1},
    {"npsDisplay", false},
    {"frames", 10},
    {"accuracyMod", 1},
    {"watermark", true},
    {"ghost", true},
    {"distractions", true},
    {"stepMania", false},
    {"flashing", true},
    {"resetButton", false},
    {"InstantRespawn", false},
    {"botplay", false},
    {"cpuStrums", false},
    {"strumline", false},
    {"customStrumLine", 0},
    {"camzoom", true},
    {"scoreScreen", true},
    {"inputShow", false},
    {"optimize", false},
    {"cacheImages", false},
    {"editorBG", false},
    {"zoom", 1},
};

void fillMissing(FlxSave& save, const Setting& setting) {
    if (!save.has(setting.key)) save.set(setting.key, setting.value);
}

constexpr int lowestCap = 60;
constexpr int highestCap = 285;
constexpr int defaultCap = 120;

} // namespace

void BrylEngineData::initSave() {
    FlxSave& slot = FlxG::save;
    for (const Setting& setting : settingsBeforeCap)
        fillMissing(slot, setting);
    // One entry: the position is only written when the player has never moved it.
    if (!slot.has("changedHit")) {
        slot.set("changedHitX", -1);
        slot.set("changedHitY", -1);
        slot.set("changedHit", false);
    }
    for (const Setting& setting : settingsAfterChangedHit)
        fillMissing(slot, setting);
    if (std::optional<double> cap = slot.getNumber("fpsCap"); cap && (*cap > highestCap || *cap < lowestCap))
        slot.set("fpsCap", defaultCap);
    for (const Setting& setting : settingsAfterCap)
        fillMissing(slot, setting);

    KeyBinds::gamepad = FlxG::gamepads.lastActive != nullptr;
    Conductor::recalculateTimings();
    if (PlayerSettings::player1)
        PlayerSettings::player1->controls->loadKeyBinds();
    else
        TRACE("no player settings yet; player one's bindings not loaded");
    KeyBinds::keyCheck();
    Main::watermarks = slot.getBool("watermark");

    if (std::optional<double> cap = slot.getNumber("fpsCap")) {
        // Without the main object (tests, tools) the cap still reaches the stage it would have set.
        if (Main* main = Main::get())
            main->setFPSCap(*cap);
        else
            openfl::Lib::stage().setFrameRate(*cap);
    }
}
