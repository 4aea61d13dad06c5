/*
 * Stops the music and shows two buttons, with replaySelect as the one record of which is chosen.
 * changeThing flips it and repaints both buttons from it; update reads it on accept to switch to a
 * new PlayState or to the main menu. Both buttons must exist before changeThing runs, since it
 * dereferences them.
 */
#include "GitarooPause.h"

#include "Controls.h"
#include "MainMenuState.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/sound/FlxSound.h"

namespace {

// A button whose one animation holds its blue frame, then its yellow one.
std::shared_ptr<FlxSprite> button(double x, double y, const std::string& blue, const std::string& yellow) {
    auto b = std::make_shared<FlxSprite>(x, y);
    b->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    // Rate 0 keeps the animation from advancing, so the frame stays where changeThing puts it.
    b->animation.addByPrefix("selected", blue, 0, false);
    b->animation.appendByPrefix("selected", yellow);
    b->animation.play("selected");
    b->antialiasing = Settings::read(Setting::antialiasing);
    return b;
}

} // namespace

void GitarooPause::create() {
    if (FlxG::sound.music) FlxG::sound.music->stop();
    const bool smooth = Settings::read(Setting::antialiasing);

    auto bg = std::make_shared<FlxSprite>();
    bg->loadGraphic(Paths::image("pauseAlt/pauseBG"));
    bg->antialiasing = smooth;
    add(bg);

    auto bf = std::make_shared<FlxSprite>(0, 30);
    bf->setFrames(Paths::getSparrowAtlas("pauseAlt/bfLol"));
    bf->animation.addByPrefix("lol", "funnyThing", 13);
    bf->animation.play("lol");
    bf->antialiasing = smooth;
    add(bf);
    bf->screenCenter(FlxAxes::X);

    replayButton = button(FlxG::width * 0.28, FlxG::height * 0.7, "bluereplay", "yellowreplay");
    add(replayButton);
    cancelButton = button(FlxG::width * 0.58, replayButton->y, "bluecancel", "cancelyellow");
    add(cancelButton);

    // replaySelect starts false, so this flip makes replay the initial choice: yellow at frame 1,
    // with cancel blue at frame 0.
    changeThing();
    MusicBeatState::create();
}

void GitarooPause::changeThing() {
    replaySelect = !replaySelect;
    cancelButton->animation.setCurFrame(replaySelect ? 0 : 1);
    replayButton->animation.setCurFrame(replaySelect ? 1 : 0);
}

void GitarooPause::update(double elapsed) {
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (controls) {
        // Runs before the accept test, so pressing both in one frame acts on the new choice; left
        // and right together flip once.
        if (controls->LEFT_P() || controls->RIGHT_P()) changeThing();
        if (controls->ACCEPT()) {
            if (replaySelect)
                FlxG::switchState(std::make_shared<PlayState>());
            else
                FlxG::switchState(std::make_shared<MainMenuState>());
        }
    }
    MusicBeatState::update(elapsed);
}
