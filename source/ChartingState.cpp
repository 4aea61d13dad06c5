#include "ChartingState.h"

#include "Paths.h"
#include "PlayState.h"
#include "Controls.h"
#include "PlayerSettings.h"
#include "flixel/FlxG.h"
#include "flixel/text/FlxText.h"

void ChartingState::create() {
    auto label = std::make_shared<FlxText>(0, 0, 0, "Chart editor", 32);
    label->setFormat(Paths::font("vcr.ttf"), 32, 0xFFFFFFFF, "center");
    label->screenCenter();
    add(label);
    MusicBeatState::create();
}

void ChartingState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (controls && controls->BACK()) FlxG::switchState(std::make_shared<PlayState>());
}
