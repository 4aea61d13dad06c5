#pragma once
// The fresh game state each bench run starts from: a new stage of the game's size and the game's own save
// slot with its settings and engine data read.
#include "BrylEngineData.h"
#include "PlayerSettings.h"
#include "flixel/FlxG.h"
#include "openfl/Lib.h"

inline void resetGameSlot() {
    openfl::Lib::reset();
    openfl::Lib::stage().stageWidth = 1280;
    openfl::Lib::stage().stageHeight = 720;
    FlxG::save.bind("grooba", "wrenfield88");
    PlayerSettings::init();
    BrylEngineData::initSave();
}
