/*
 * Fills in the settings that are not stored yet, then passes the results on to the parts that use
 * them. The order matters: the loop must finish first, because the code after it reads settings
 * back and expects defaults and a repaired frame cap. Player one's settings should exist before
 * the call, or the key bindings are not loaded.
 */
#include "BrylEngineData.h"

#include <cmath>
#include <memory>

#include "Conductor.h"
#include "Controls.h"
#include "KeyBinds.h"
#include "Main.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "openfl/Lib.h"

namespace {

// Both bounds are allowed values: 60 and 285 are kept, while 59 or 286 becomes 120.
constexpr int lowestCap = 60;
constexpr int highestCap = 285;
constexpr int defaultCap = 120;

} // namespace

void BrylEngineData::initSave() {
    for (const SettingKey& setting : Setting::all) {
        // One entry keyed on "changedHit": the position is only written when the player never moved it.
        if (setting == Setting::changedHitX || setting == Setting::changedHitY) continue;
        // The marker and both coordinates are written together, so a stored marker leaves the
        // coordinates untouched. The skip above keeps the loop from filling them in separately.
        if (setting == Setting::changedHit) {
            if (!Settings::has(Setting::changedHit)) {
                Settings::writeFirstStart(Setting::changedHitX);
                Settings::writeFirstStart(Setting::changedHitY);
                Settings::writeFirstStart(Setting::changedHit);
            }
            continue;
        }
        if (!Settings::has(setting)) Settings::writeFirstStart(setting);
        // Runs after the default is written, so a stored and a fresh cap get the same check. A cap
        // that reads as no value is left alone.
        if (setting == Setting::fpsCap) {
            if (std::optional<double> cap = Settings::read(Setting::fpsCap);
                cap && (*cap > highestCap || *cap < lowestCap))
                Settings::writeInt(Setting::fpsCap, defaultCap);
        }
    }

    KeyBinds::gamepad = FlxG::gamepads.lastActive != nullptr;
    Conductor::recalculateTimings();
    if (PlayerSettings::player1)
        PlayerSettings::player1->controls->loadKeyBinds();
    else
        TRACE("no player settings yet; player one's bindings not loaded");
    KeyBinds::keyCheck();
    Main::watermarks = Settings::read(Setting::watermark);

    // Read again here to pick up a cap the loop may have replaced; with no value, the current
    // frame rate stays.
    if (std::optional<double> cap = Settings::read(Setting::fpsCap)) {
        // Without the main object (tests, tools) the cap still reaches the stage it would have set.
        if (Main* main = Main::get())
            main->setFPSCap(*cap);
        else
            openfl::Lib::stage().setFrameRate(*cap);
    }
}
