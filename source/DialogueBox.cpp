/*
 * Shows a song's dialogue as a typed text box, one line per accept press, and calls finishThing
 * when it is over. The constructor builds the sprites for the song's look; songs without one get
 * no text or portraits, which is why later methods test those pointers. From then on update drives
 * it: the opening animation ends, the first line starts, and each press moves on until startEnding
 * fades everything out and finish runs. The timers hold weak pointers, and destroy cancels them.
 */
#include "DialogueBox.h"

#include <algorithm>

#include "Controls.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "core/Json.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/text/FlxTypeText.h"
#include "flixel/util/FlxTimer.h"

DialogueBox::DialogueBox(bool, std::vector<std::string> lines) {
    const json::Value& name = json::get(PlayState::SONG, "song");
    song = name.is_string() ? strings::toLower(name.get<std::string>()) : "";

    bgFade = std::make_shared<FlxSprite>(-200, -200);
    // One pixel of the colour stretched over the view: the same fill without a view-sized picture
    // held in memory for every song (the box is built whether it shows or not).
    bgFade->makeGraphic(1, 1, 0xFFB3DFD8);
    bgFade->setGraphicSize(toInt32Safe(FlxG::width * 1.3), toInt32Safe(FlxG::height * 1.3));
    bgFade->updateHitbox();
    bgFade->scrollFactor.set(0, 0);
    bgFade->alpha = 0;
    add(bgFade);
    std::weak_ptr<FlxSprite> fade = bgFade;
    // Five ticks 0.83 s apart add 0.14 each, reaching 0.7 after about 4.2 s; the cap catches
    // rounding. The weak pointer keeps the timer from holding the sprite alive.
    timers.push_back(FlxTimer::startNew(
        0.83,
        [fade](FlxTimer&) {
            if (auto f = fade.lock()) {
                f->alpha += 1.0 / 5 * 0.7;
                if (f->alpha > 0.7) f->alpha = 0.7;
            }
        },
        5));

    box = std::make_shared<FlxSprite>(-20, 45);
    std::string atlas, prefix;
    // The frame of the opening animation that "normal" then holds still as the resting picture.
    int openFrame = 4;
    if (song == "senpai") {
        atlas = "weeb/pixelUI/dialogueBox-pixel";
        prefix = "Text Box Appear";
    } else if (song == "roses") {
        atlas = "weeb/pixelUI/dialogueBox-senpaiMad";
        prefix = "SENPAI ANGRY IMPACT SPEECH";
        FlxG::sound.play(Paths::sound("ANGRY_TEXT_BOX"));
    } else if (song == "thorns") {
        atlas = "weeb/pixelUI/dialogueBox-evil";
        prefix = "Spirit Textbox spawn";
        openFrame = 11;
    }
    // For other songs the box is made but not added to the group or animated. It must still exist,
    // because update reads its animation without a null test.
    if (atlas.empty()) {
        dialogueList = std::move(lines);
        return;
    }
    box->setFrames(Paths::getSparrowAtlas(atlas));
    box->animation.addByPrefix("normalOpen", prefix, 24, false);
    box->animation.addByIndices("normal", prefix, {openFrame}, "", 24);
    if (song == "thorns") {
        auto face = std::make_shared<FlxSprite>(320, 170);
        face->loadGraphic(Paths::image("weeb/spiritFaceForward"));
        face->setGraphicSize(toInt32Safe(face->width * 6));
        add(face);
    }

    dialogueList = std::move(lines);

    // Builds a hidden portrait; startDialogue shows it when its speaker talks. Members are drawn
    // in the order they are added, so the portraits, added before the box, lie behind it.
    auto portrait = [this](double px, const char* file, const char* pfx) {
        auto p = std::make_shared<FlxSprite>(px, 40);
        p->setFrames(Paths::getSparrowAtlas(file));
        p->animation.addByPrefix("enter", pfx, 24, false);
        p->setGraphicSize(toInt32Safe(p->width * PlayState::daPixelZoom * 0.9));
        p->updateHitbox();
        p->scrollFactor.set(0, 0);
        add(p);
        p->visible = false;
        return p;
    };
    portraitLeft = portrait(-20, "weeb/senpaiPortrait", "Senpai Portrait Enter");
    portraitRight = portrait(0, "weeb/bfPortrait", "Boyfriend portrait enter");

    // Must be playing for the dialogue to begin at all: update waits for this animation to finish
    // before it starts the first line.
    box->animation.play("normalOpen");
    box->setGraphicSize(toInt32Safe(box->width * PlayState::daPixelZoom * 0.9));
    box->updateHitbox();
    add(box);
    // Centring uses the width, so it comes after updateHitbox has taken over the scaled size.
    box->screenCenter(FlxAxes::X);
    portraitLeft->screenCenter(FlxAxes::X);

    handSelect = std::make_shared<FlxSprite>(FlxG::width * 0.9, FlxG::height * 0.9);
    handSelect->loadGraphic(Paths::image("weeb/pixelUI/hand_textbox"));
    add(handSelect);

    const double fieldWidth = toInt32Safe(FlxG::width * 0.6);
    // The shadow of swagDialogue: the same text 2 pixels to the right and below, added first so
    // that it is drawn underneath.
    dropText = std::make_shared<FlxText>(242, 502, fieldWidth, "", 32);
    dropText->setFont("Pixel Arial 11 Bold");
    dropText->color = 0xFFD89494;
    add(dropText);

    swagDialogue = std::make_shared<FlxTypeText>(240, 500, fieldWidth, "", 32);
    swagDialogue->setFont("Pixel Arial 11 Bold");
    swagDialogue->color = 0xFF3F2021;
    swagDialogue->sounds = {Paths::sound("pixelText")};
    swagDialogue->soundVolume = 0.6;
    add(swagDialogue);
}

// Splits ":dad:Hello" into "dad" and "Hello". The text starts at the speaker's length plus the two
// colons, here 3 + 2 = 5, so the line must begin with a colon. Cutting by position keeps later
// colons: ":bf:a: b" gives "a: b".
std::pair<std::string, std::string> DialogueBox::splitLine(const std::string& line) {
    std::vector<std::string> parts = strings::split(line, ":");
    const std::string speaker = parts.size() > 1 ? parts[1] : "";
    const size_t from = speaker.size() + 2;
    const std::string text = from < line.size() ? strings::trim(line.substr(from)) : "";
    return {speaker, text};
}

// Replaces the front line by its bare text, so it may run only once per line; a second run would
// look for a speaker in the text itself.
void DialogueBox::cleanDialog() {
    if (dialogueList.empty()) return;
    auto [speaker, text] = splitLine(dialogueList[0]);
    curCharacter = speaker;
    dialogueList[0] = text;
}

// Shows the line at the front of the list. A portrait plays "enter" only when it was hidden, so a
// speaker with several lines in a row does not enter again. Any other speaker leaves the portraits
// as they are.
void DialogueBox::startDialogue() {
    cleanDialog();
    if (!swagDialogue) return;
    swagDialogue->resetText(dialogueList.empty() ? "" : dialogueList[0]);
    swagDialogue->start(0.04, true);
    if (curCharacter == "dad") {
        portraitRight->visible = false;
        if (!portraitLeft->visible) {
            portraitLeft->visible = true;
            portraitLeft->animation.play("enter");
        }
    } else if (curCharacter == "bf") {
        portraitLeft->visible = false;
        if (!portraitRight->visible) {
            portraitRight->visible = true;
            portraitRight->animation.play("enter");
        }
    }
}

void DialogueBox::finish() {
    if (finished) return;
    // Set before the callback, so a callback that leads back here does nothing. The callback is
    // copied to a local first and stays valid even if finishThing is reassigned while it runs.
    finished = true;
    auto done = finishThing;
    if (done) done();
    kill();
}

// Three timelines start together: the box fades in five steps of 0.2 s, finish follows at 1.2 s,
// and the music fades until 2.2 s. The guard keeps further presses from starting them again.
void DialogueBox::startEnding() {
    if (isEnding) return;
    isEnding = true;
    if (music) {
        music->fadeOut(2.2, 0);
        std::weak_ptr<FlxSound> faded = music;
        timers.push_back(FlxTimer::startNew(2.2, [faded](FlxTimer&) {
            if (auto m = faded.lock()) m->stop();
        }));
    }
    // The box must be owned by a shared_ptr, or shared_from_this throws. The timers get only the
    // weak copy, so a pending one does not keep the box alive.
    auto self = std::static_pointer_cast<DialogueBox>(shared_from_this());
    std::weak_ptr<DialogueBox> weak = self;
    timers.push_back(FlxTimer::startNew(
        0.2,
        [weak](FlxTimer&) {
            auto b = weak.lock();
            if (!b || b->isDestroyed()) return;
            b->box->alpha -= 1.0 / 5;
            b->bgFade->alpha -= 1.0 / 5 * 0.7;
            if (b->portraitLeft) b->portraitLeft->visible = false;
            if (b->portraitRight) b->portraitRight->visible = false;
            if (b->swagDialogue) {
                b->swagDialogue->alpha -= 1.0 / 5;
                b->dropText->alpha = static_cast<double>(b->swagDialogue->alpha);
            }
        },
        5));
    timers.push_back(FlxTimer::startNew(1.2, [weak](FlxTimer&) {
        if (auto b = weak.lock(); b && !b->isDestroyed()) b->finish();
    }));
}

void DialogueBox::startMusic() {
    // Set before the song is tested, so songs without dialogue music are not tried again every
    // frame.
    musicStarted = true;
    if (song != "senpai" && song != "thorns") return;
    // A sound of its own rather than the framework's music, which is already the song's instrumental,
    // waiting for the count-in: the song then starts at full volume.
    music = FlxG::sound.load(Paths::music(song == "senpai" ? "Lunchbox" : "LunchboxScary"), 0, true);
    if (music) music->fadeIn(1, 0, 0.8);
}

void DialogueBox::update(double elapsed) {
    // The music starts when the box is first shown: a box that is made but never shown stays silent.
    if (!musicStarted) startMusic();
    if (song == "roses" && portraitLeft) portraitLeft->visible = false;
    if (song == "thorns" && portraitLeft) {
        portraitLeft->visible = false;
        swagDialogue->color = 0xFFFFFFFF;
        dropText->color = 0xFF000000;
    }
    if (dropText && swagDialogue) dropText->setText(swagDialogue->text());

    // The change to "normal" makes this true only once; the first line then starts in the same
    // update.
    if (box->animation.name() == "normalOpen" && box->animation.finished()) {
        box->animation.play("normal");
        dialogueOpened = true;
    }
    if (dialogueOpened && !dialogueStarted) {
        startDialogue();
        dialogueStarted = true;
    }

    std::shared_ptr<Controls> controls =
        PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    // ACCEPT reports a press and not a hold, so each press moves on by one line.
    if (controls && controls->ACCEPT() && dialogueStarted) {
        FlxG::sound.play(Paths::sound("clickText"), 0.8);
        // No line left to show (an empty file) ends the box as the last line would.
        if (dialogueList.size() <= 1) {
            startEnding();
        } else {
            // The line on show is always at the front, so a list of one means the last line is up.
            dialogueList.erase(dialogueList.begin());
            startDialogue();
        }
    }
    FlxTypedSpriteGroup<FlxSprite>::update(elapsed);
}

// Timers are cancelled before the members go, so no callback fires on a box being torn down. The
// music is the box's own sound and is stopped here, which also cuts short a fade still under way.
void DialogueBox::destroy() {
    for (auto& t : timers)
        t->cancel();
    timers.clear();
    if (music) music->stop();
    FlxTypedSpriteGroup<FlxSprite>::destroy();
}
