#include "MusicBeatSubstate.h"

#include "BeatClock.h"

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
