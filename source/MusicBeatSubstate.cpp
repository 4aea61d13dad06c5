/*
 * Gives overlays their own step and beat counting, brought up to date before their objects are
 * updated. stepHit is not virtual here, so a subclass hooks in through beatHit, raised on every
 * fourth step.
 */
#include "MusicBeatSubstate.h"

#include "BeatClock.h"
#include "PlayerSettings.h"

void MusicBeatSubstate::update(double elapsed) {
    BeatClock::walkTo({curStep, curBeat, lastBeat}, updateCurStep(), [this] { stepHit(); });
    FlxSubState::update(elapsed);
}

void MusicBeatSubstate::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatSubstate::updateBeat() {
    lastBeat = curBeat;
    curBeat = BeatClock::beatOf(curStep);
}

int MusicBeatSubstate::updateCurStep() { return BeatClock::stepByTempoMap(true); }

std::shared_ptr<Controls> MusicBeatSubstate::controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}
