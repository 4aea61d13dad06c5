#include "GameOverSubstate.h"

#include "BlankState.h"
#include "Boyfriend.h"
#include "Conductor.h"
#include "LoadingState.h"
#include "Paths.h"
#include "PlayState.h"
#include "Controls.h"
#include "PlayerSettings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/sound/FlxSound.h"

GameOverSubstate::GameOverSubstate(double x, double y) : x(x), y(y) {}

void GameOverSubstate::create() {
    Conductor::songPosition = 0;
    bf = std::make_shared<Boyfriend>(x, y, "bf");
    bf->scrollFactor.set(0, 0);
    add(bf);
    FlxG::sound.play(Paths::sound("grb_loss_sfx"));
    Conductor::changeBPM(100);
    bf->playAnim("firstDeath");
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    // A character without the death animation counts as finished, so the loop music still starts.
    const bool deathDone = bf->currentAnim() != "firstDeath" || bf->animation.finished();
    if (!loopStarted && deathDone) {
        loopStarted = true;
        FlxG::sound.playMusic(Paths::music("gameOver"));
    }
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (!controls || isEnding) return;
    if (controls->ACCEPT()) {
        isEnding = true;
        bf->playAnim("deathConfirm", true);
        if (FlxG::sound.music) FlxG::sound.music->stop();
        FlxG::sound.play(Paths::music("gameOverEnd"));
        LoadingState::loadAndSwitchState(std::make_shared<PlayState>());
    } else if (controls->BACK()) {
        if (FlxG::sound.music) FlxG::sound.music->stop();
        FlxG::switchState(std::make_shared<BlankState>());
    }
}
