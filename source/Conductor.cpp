#include "Conductor.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"

double Conductor::bpm = 100;
double Conductor::crochet = 60.0 / 100 * 1000;
double Conductor::stepCrochet = 60.0 / 100 * 1000 / 4;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;

int Conductor::safeFrames = 10;
double Conductor::safeZoneOffset = 166;
double Conductor::timeScale = 1;

std::vector<BpmChangeEntry> Conductor::bpmChangeMap;

namespace {

bool usableTempo(double tempo) { return std::isfinite(tempo) && tempo > 0; }

} // namespace

void Conductor::changeBPM(double newBpm, bool) {
    if (!usableTempo(newBpm)) {
        TRACE("ignored the tempo " + formatNumber(newBpm));
        return;
    }
    bpm = newBpm;
    crochet = (60 / bpm) * 1000;
    stepCrochet = crochet * 0.25;
}

void Conductor::mapBPMChanges(const json::Value& song) {
    bpmChangeMap = {};
    double curBPM = json::getNumber(song, "bpm", std::nan(""));
    if (!usableTempo(curBPM)) {
        TRACE("no tempo map: the chart's bpm is not a positive number");
        return;
    }
    // Wide enough that absurd section lengths cannot overflow.
    int64_t totalSteps = 0;
    double totalPos = 0;
    // The tempo sections are compared with (nothing once a section changed to an absent one), and the
    // last usable tempo, which times the sections: a section changing to an absent or unusable tempo
    // still makes its entry, as the chart counts it, but cannot stop the clock.
    std::optional<double> compared = curBPM;
    const json::Value& sections = json::get(song, "notes");
    if (sections.is_array()) {
        for (const json::Value& section : sections) {
            if (json::getBool(section, "changeBPM")) {
                const auto sectionBpm = json::asNumber(json::get(section, "bpm"));
                if (!sectionBpm || !compared || *sectionBpm != *compared) {
                    compared = sectionBpm;
                    const double entryBpm = sectionBpm.value_or(0);
                    if (usableTempo(entryBpm)) curBPM = entryBpm;
                    bpmChangeMap.push_back(
                        {toInt32Safe(static_cast<double>(totalSteps)), entryBpm, totalPos});
                }
            }
            // A section without a length counts as the usual 16 steps.
            const int deltaSteps = toInt32Safe(json::getNumber(section, "lengthInSteps", 16));
            totalSteps += deltaSteps;
            totalPos += (60 / curBPM) * 1000 / 4 * deltaSteps;
        }
    }

    std::string text = "[";
    for (size_t i = 0; i < bpmChangeMap.size(); ++i) {
        const BpmChangeEntry& entry = bpmChangeMap[i];
        if (i > 0) text += ", ";
        text += "{stepTime: " + formatNumber(entry.stepTime) + ", bpm: " + formatNumber(entry.bpm) +
                ", songTime: " + formatNumber(entry.songTime) + "}";
    }
    TRACE("new BPM map BUDDY " + text + "]");
}

void Conductor::recalculateTimings() {
    safeFrames = toInt32Safe(Settings::read(Setting::frames).value_or(0));
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}
