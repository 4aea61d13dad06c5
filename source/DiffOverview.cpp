/*
 * Plays a chart by itself over the menu: create takes the selected chart, sets up two cameras, the
 * receptors and a dark box, and generateSong starts the sound and builds the list of waiting
 * notes. After a short warm-up, update follows the song clock, checks sync once per new step,
 * moves waiting notes into the visible group, scrolls them and removes those that pass the strum
 * line. The stopDoingShit flag freezes all that once quit starts the fade, whose end closes the
 * overlay. destroy then gives back the cameras and the music callback that create and generateSong
 * took over.
 */
#include "DiffOverview.h"

#include <algorithm>
#include <cmath>

#include "ChartNotes.h"
#include "Conductor.h"
#include "FreeplayState.h"
#include "Note.h"
#include "Paths.h"
#include "Settings.h"
#include "Song.h"
#include "StrumLine.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepad.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/math/FlxMath.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"

// Shared by all instances and replaced at each successful create, so it refers to the receptors of
// the latest preview.
std::shared_ptr<FlxTypedGroup<FlxSprite>> DiffOverview::playerStrums;

DiffOverview::DiffOverview(uint32_t bgColor) : FlxSubState(bgColor) {}

namespace {

// The chart the free-play menu has selected, or null.
json::Value selectedChart() {
    const auto& songs = FreeplayState::songs;
    const int selected = FreeplayState::curSelected;
    const int diff = FreeplayState::curDifficulty;
    if (selected < 0 || selected >= static_cast<int>(songs.size()) || diff < 0 || diff > 2) return nullptr;
    const auto it = FreeplayState::songData.find(songs[static_cast<size_t>(selected)].songName);
    if (it == FreeplayState::songData.end()) return nullptr;
    // An empty place for this difficulty gives null as well, and create treats that like a song
    // without a chart.
    const auto& place = it->second[static_cast<size_t>(diff)];
    return place ? *place : json::Value(nullptr);
}

} // namespace

void DiffOverview::create() {
    SONG = selectedChart();
    if (!SONG.is_object()) {
        // Nothing to preview: leave the menu as it was.
        TRACE("no chart to preview");
        // Nothing has been taken over yet at this point: ownCameras is still empty, which tells
        // destroy to leave the default cameras alone.
        close();
        return;
    }
    songClock.set(0, SongClock::frameClockNow());
    Conductor::lastSongPos = 0;

    camHUD = std::make_shared<FlxCamera>();
    camHUD->bgColor = 0;
    auto below = std::make_shared<FlxCamera>();
    FlxG::cameras.add(below);
    FlxG::cameras.add(camHUD);
    // Kept so that destroy can put the menu's cameras back; it has to be read before the next line
    // overwrites the defaults.
    previousDefaults = FlxCamera::defaultCameras;
    FlxCamera::defaultCameras = {below};
    ownCameras = {below, camHUD};

    playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();

    // This sprite is not added to the state. Its y is the reference for the receptors, the dark
    // box, the clipping of held notes and their removal. With a height of 720 it lies at 360 - 295
    // = 65.
    strumLine = std::make_shared<FlxSprite>(0, FlxG::height * 0.5 - 295);
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor.set(0, 0);

    blackBox = std::make_shared<FlxSprite>(0, 0);
    blackBox->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    blackBox->alpha = 0;
    // Added before the receptors and notes, so it is drawn behind them on the camera they share.
    add(blackBox);

    FreeplayState::openedPreview = true;

    StrumLine::Options receptors;
    receptors.side = 1;
    receptors.y = strumLine->y;
    receptors.entrance = StrumLine::Entrance::Raised;
    StrumLine(receptors).addTo(*playerStrums);

    add(playerStrums);
    // Creates the notes group, so it has to run before the cameras are assigned below.
    generateSong();

    playerStrums->setCameras({camHUD});
    notes->setCameras({camHUD});
    blackBox->setCameras({camHUD});

    // The first receptor gives the left edge, so the receptors must already be in the group. The
    // box ends up 100 pixels left of it and 100 above the strum line.
    blackBox->x = playerStrums->members[0]->x;
    blackBox->y = strumLine->y;
    camHUD->zoom = 0.6;
    camHUD->alpha = 0;
    camHUD->height = 5000;
    camHUD->x += 280;
    blackBox->y -= 100;
    blackBox->x -= 100;

    FlxTween::tween(blackBox, {{"alpha", 0.5}}, 1, {.ease = FlxEase::expoInOut});
    FlxTween::tween(camHUD, {{"alpha", 1}}, 0.5, {.ease = FlxEase::expoInOut});
    TRACE("pog");
}

void DiffOverview::generateSong() {
    // Sets the tempo first because the note build below reads Conductor::stepCrochet.
    Conductor::changeBPM(json::getNumber(SONG, "bpm"));
    const std::string songName = json::getString(SONG, "song");
    const bool voiced = json::getBool(SONG, "needsVoices");
    // A chart without voices gets an empty sound, so the later play, volume and fade calls need no
    // separate case.
    vocals = voiced ? FlxG::sound.load(Paths::voices(songName)) : std::make_shared<FlxSound>();
    TRACE("loaded vocals");
    FlxG::sound.list.add(vocals);

    notes = std::make_shared<FlxTypedGroup<Note>>();
    add(notes);

    // Only the player's side is previewed.
    ChartNotes::Options chartNotes;
    chartNotes.offsetMs = Settings::read(Setting::offset).value_or(0);
    chartNotes.stepMs = Conductor::stepCrochet;
    chartNotes.opponent = false;
    chartNotes.charter = true;
    unspawnNotes = ChartNotes::build(SONG, chartNotes);
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(json::getNumber(SONG, "bpm"));

    // Not looped, so the song comes to an end and its completion callback can run.
    FlxG::sound.playMusic(Paths::inst(songName), 1, false);
    if (FlxG::sound.music) {
        // The music outlives the preview: its end reaches the preview only while the preview is there.
        std::weak_ptr<FlxBasic> self = weak_from_this();
        FlxG::sound.music->onComplete = [self] {
            if (auto me = std::dynamic_pointer_cast<DiffOverview>(self.lock()); me && me->exists)
                me->endSong();
        };
        // Remembered weakly, so destroy can tell whether the music playing then is still the one
        // that carries this callback, without keeping it alive.
        completionOf = FlxG::sound.music;
    }
    vocals->play();
}

// Three-way comparison by strumTime, earlier first; equal times give 0.
int DiffOverview::sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

void DiffOverview::update(double elapsed) {
    FlxSubState::update(elapsed);
    // The first ten updates only refresh the children and count up; clock, steps, keys and notes
    // wait until the eleventh.
    if (frames < 10) {
        ++frames;
        return;
    }
    if (stopDoingShit || !SONG.is_object()) return;

    // The song is where it is heard at this frame's clock, before the steps are counted from it.
    songClock.setSource(FlxG::sound.music);
    songClock.frame();
    updateCurStep();
    // oldStep is set at the end of stepHit, so this fires once for each change of step, and not at
    // step 0 or before.
    if (currentStep != oldStep && currentStep > 0) stepHit();

    if (FlxG::keys.pressed(FlxKey::SPACE)) {
        // Set before quit so the fade is started once: the pad check below is skipped, and later
        // updates return early while the fade runs.
        stopDoingShit = true;
        quit();
    }
    if (!stopDoingShit && FlxG::gamepads.lastActive &&
        FlxG::gamepads.lastActive->justPressed(FlxGamepadInputID::X)) {
        stopDoingShit = true;
        quit();
    }
    if (stopDoingShit) return;

    // At most one note enters per frame, taken from the front, so the list must be in time order.
    // A note is let in when it is less than 3500 ms away.
    if (!unspawnNotes.empty() && unspawnNotes.front()->strumTime - Conductor::songPosition < 3500) {
        notes->add(unspawnNotes.front());
        unspawnNotes.erase(unspawnNotes.begin());
    }

    const double speed = FlxMath::roundDecimal(json::getNumber(SONG, "speed"), 2);
    const double half = Note::swagWidth / 2;
    // Notes that reach the receptors go after the walk, never while the group is being walked.
    std::vector<std::shared_ptr<Note>> done;
    for (const auto& daNote : notes->members) {
        if (!daNote || !daNote->exists || !daNote->alive) continue;
        daNote->visible = daNote->active = !daNote->tooLate;
        // The lane is forced into 0 to 3, so it can index the four receptors whatever the chart
        // holds.
        const auto s =
            playerStrums->members[static_cast<size_t>(std::clamp(std::abs(daNote->noteData), 0, 3))];
        // A note meets its receptor exactly at its strumTime and lies below it before that. At
        // speed 2, a note 1000 ms ahead is 1000 * 0.45 * 2 = 900 pixels lower.
        daNote->y = s->y - (Conductor::songPosition - daNote->strumTime) * 0.45 * speed;
        if (daNote->isSustainNote) {
            daNote->y -= daNote->height / 2;
            // A player's hold piece counts as held once it was hit itself, or once the piece
            // before it was hit and this one cannot be hit yet or any more. prevNote must be set
            // on each such sustain note.
            const bool held = !daNote->mustPress || daNote->wasGoodHit ||
                              (daNote->prevNote->wasGoodHit && !daNote->canBeHit);
            if (held && daNote->y + daNote->offset.y * daNote->scale.y <= strumLine->y + half) {
                // The part above the receptor's middle is cut away. clipRect is in unscaled
                // pixels, hence the divisions: with the middle at 100, the note at 80 and a scale
                // of 2, r is 10, and a height of 60 leaves 30 - 10 = 20 visible.
                const double r = (s->y + half - daNote->y) / daNote->scale.y;
                daNote->clipRect =
                    FlxRect{0, r, daNote->width / daNote->scale.x, daNote->height / daNote->scale.y - r};
            }
        }
        daNote->visible = s->visible;
        daNote->x = s->x;
        if (!daNote->isSustainNote) daNote->angle = s->angle;
        daNote->alpha = s->alpha;
        if (strumLine->y > daNote->y && daNote->mustPress && (daNote->canBeHit || daNote->tooLate))
            done.push_back(daNote);
    }
    for (const auto& daNote : done) {
        // The preview hits the note itself. The next hold piece reads this flag through prevNote
        // to decide whether it is clipped.
        daNote->wasGoodHit = true;
        vocals->volume = 1;
        daNote->kill();
        notes->remove(daNote, true);
        daNote->destroy();
    }
}

void DiffOverview::updateCurStep() {
    BpmChangeEntry last;
    // The last entry already reached wins, which relies on the map being in time order. For an
    // entry at 8000 ms and step 64, with steps of 125 ms, position 8500 gives 64 + 4 = 68.
    for (const BpmChangeEntry& entry : Conductor::bpmChangeMap)
        if (Conductor::songPosition >= entry.songTime) last = entry;
    currentStep = last.stepTime +
                  toInt32Safe(std::floor((Conductor::songPosition - last.songTime) / Conductor::stepCrochet));
}

void DiffOverview::stepHit() {
    // Resyncs when the position is more than kResyncMs away from the music, or when the vocals
    // have drifted. Without music neither is tested.
    if (FlxG::sound.music && (std::fabs(FlxG::sound.music->timeAt(songClock.frameClockMs()) -
                                        Conductor::songPosition) > SongClock::kResyncMs ||
                              songClock.drifted(vocals.get()))) {
        TRACE("resync");
        resyncVocals();
    }
    oldStep = currentStep;
}

void DiffOverview::resyncVocals() {
    songClock.setSource(FlxG::sound.music);
    songClock.resync(vocals.get());
}

void DiffOverview::quit() {
    FlxTween::tween(blackBox, {{"alpha", 0}}, 1, {.ease = FlxEase::expoInOut});
    // Closing at the end of the fade hands the input back to the menu.
    std::weak_ptr<FlxBasic> self = weak_from_this();
    // Closing hangs on this tween rather than the box's; the weak reference covers an overlay that
    // is gone before the fade ends.
    FlxTween::tween(camHUD, {{"alpha", 0}}, 1,
                    {.ease = FlxEase::expoInOut, .onComplete = [self](FlxTween&) {
                         if (auto me = std::dynamic_pointer_cast<DiffOverview>(self.lock()); me && me->exists)
                             me->close();
                     }});
    vocals->fadeOut(1, 0);
    FreeplayState::openedPreview = false;
}

void DiffOverview::destroy() {
    // Each preview adds two cameras; the menu gets its own back when one closes.
    for (const auto& camera : ownCameras)
        FlxG::cameras.remove(camera);
    // An empty list means create stopped early and saved no defaults, so restoring would wipe the
    // menu's cameras.
    if (!ownCameras.empty()) FlxCamera::defaultCameras = previousDefaults;
    ownCameras.clear();
    // quit has already cleared the mark; this covers a preview closed in another way.
    if (FreeplayState::openedPreview && !stopDoingShit) FreeplayState::openedPreview = false;
    // The music plays on into the menu; what it does at its end is no longer ours.
    if (auto music = completionOf.lock(); music && music == FlxG::sound.music) music->onComplete = nullptr;
    completionOf.reset();
    FlxSubState::destroy();
}
