/*
 * Runs the game-over scene from the death animation to a retry or an exit. create picks the
 * character and sounds, and update waits for the death animation to finish before it starts the
 * looping tune, after which beatHit replays the loop pose. startVibin marks that the tune has
 * begun; isEnding marks that a retry is under way and blocks a second one.
 */
#include "GameOverSubstate.h"

#include "Boyfriend.h"
#include "Conductor.h"
#include "Controls.h"
#include "FreeplayState.h"
#include "LoadingState.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "StoryMenuState.h"
#include "core/Json.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/util/FlxTimer.h"

GameOverSubstate::GameOverSubstate(double x, double y) : x(x), y(y) {}

void GameOverSubstate::create() {
    // Only the pixel player changes both the character and the sound suffix; any other player1, or
    // none, uses "bf" and the plain sounds.
    std::string id = "bf";
    const json::Value& p1 = json::get(PlayState::SONG, "player1");
    if (p1.is_string() && p1.get<std::string>() == "bf-pixel") {
        stageSuffix = "-pixel";
        id = "bf-pixel-dead";
    }
    songClock.set(0, SongClock::frameClockNow());
    bf = std::make_shared<Boyfriend>(x, y, id);
    add(bf);
    const FlxPoint mid = bf->getGraphicMidpoint();
    camFollow = std::make_shared<FlxObject>(mid.x, mid.y, 1, 1);
    add(camFollow);
    FlxG::sound.play(Paths::sound("grb_loss_sfx" + stageSuffix));
    Conductor::changeBPM(100);
    if (FlxG::camera) {
        FlxG::camera->scroll.set(0, 0);
        FlxG::camera->target.reset();
    }
    bf->playAnim("firstDeath");
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (controls && controls->ACCEPT()) endBullshit();
    // isEnding is set before loading, so later frames do not start the retry again, and an ACCEPT
    // handled just above is left to finish its own way.
    if (Settings::read(Setting::InstantRespawn) && !isEnding) {
        isEnding = true;
        LoadingState::loadAndSwitchState(std::make_shared<PlayState>());
        return;
    }
    if (controls && controls->BACK()) {
        if (FlxG::sound.music) FlxG::sound.music->stop();
        PlayState::loadRep = false;
        if (PlayState::isStoryMode)
            FlxG::switchState(std::make_shared<StoryMenuState>());
        else
            FlxG::switchState(std::make_shared<FreeplayState>());
        return;
    }
    const std::string anim = bf->currentAnim();
    // The camera starts moving to the body only at frame 12 of the death animation.
    if (anim == "firstDeath" && bf->animation.curAnim && bf->animation.curAnim->curFrame == 12 &&
        FlxG::camera)
        FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.01);
    // A character without the death animation has nothing to wait for: the tune starts at once.
    const bool deathOver =
        (anim == "firstDeath" && bf->animation.finished()) || !bf->animation.exists("firstDeath");
    if (!startVibin && !isEnding && deathOver) {
        FlxG::sound.playMusic(Paths::music("gameOver" + stageSuffix));
        startVibin = true;
    }
    // The source is set every frame because the music can change while the scene runs, as when the
    // tune starts above.
    songClock.setSource(FlxG::sound.music);
    songClock.frame();
}

void GameOverSubstate::beatHit() {
    MusicBeatSubstate::beatHit();
    if (startVibin && !isEnding) bf->playAnim("deathLoop", true);
}

void GameOverSubstate::endBullshit() {
    if (isEnding) return;
    PlayState::startTime = 0;
    isEnding = true;
    bf->playAnim("deathConfirm", true);
    if (FlxG::sound.music) FlxG::sound.music->stop();
    FlxG::sound.play(Paths::music("gameOverEnd" + stageSuffix));
    // The timer holds only a weak pointer, so it does not keep the scene alive. If BACK leaves
    // during the 0.7 seconds, the callback finds the scene gone or destroyed and does not fade
    // into a new song.
    std::weak_ptr<GameOverSubstate> self = std::static_pointer_cast<GameOverSubstate>(shared_from_this());
    FlxTimer::startNew(0.7, [self](FlxTimer&) {
        auto s = self.lock();
        if (!s || s->isDestroyed() || !FlxG::camera) return;
        FlxG::camera->fade(0xFF000000, 2, false,
                           [] { LoadingState::loadAndSwitchState(std::make_shared<PlayState>()); });
    });
}
