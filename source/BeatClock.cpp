/*
 * Turns the song position into a step number, counted from the latest tempo change reached.
 */
#include "BeatClock.h"

#include <cmath>

#include "Conductor.h"
#include "core/Numbers.h"

int BeatClock::stepByTempoMap(bool strict) {
    BpmChangeEntry current;
    const double p = Conductor::songPosition;
    // The last match wins, so the map must be in ascending time order.
    for (const auto& entry : Conductor::bpmChangeMap)
        if (strict ? p > entry.songTime : p >= entry.songTime) current = entry;
    // For an entry at 1000 with stepTime 8, position 1250 and a stepCrochet of 100 give 8 +
    // floor(2.5) = 10.
    return current.stepTime + toInt32Safe(std::floor((p - current.songTime) / Conductor::stepCrochet));
}
