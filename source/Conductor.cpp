#include "Conductor.h"

#include <cmath>

#include "BrylEngineData.h"
#include "core/Numbers.h"

int Conductor::safeFrames = 10;
double Conductor::safeZoneOffset = 166;
double Conductor::timeScale = 1;

void Conductor::recalculateTimings() {
    safeFrames = toInt32Safe(BrylEngineData::save().getNumber("frames").value_or(0));
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}
