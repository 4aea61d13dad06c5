#include "GitarooPause.h"

#include "Paths.h"
#include "PlayState.h"
#include "Controls.h"
#include "PlayerSettings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"

void GitarooPause::create() {
    if (FlxG::sound.music) FlxG::sound.music->stop();
    auto bg = std::make_shared<FlxSprite>();
    bg->loadGraphic(Paths::image("pauseAlt/pauseBG"));
    add(bg);
    MusicBeatState::create();
}

void GitarooPause::update(double elapsed) {
    MusicBeatState::update(elapsed);
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (controls && controls->ACCEPT()) FlxG::switchState(std::make_shared<PlayState>());
}
