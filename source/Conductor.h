#pragma once
#include <vector>

#include "core/Json.h"

// A tempo change of the current chart, from its sections.
struct BpmChangeEntry {
    int stepTime = 0;    // the song's step count where the change takes effect
    double bpm = 0;      // the tempo from there on
    double songTime = 0; // ms from the song's start, at the tempi before it
};

// The process-wide song clock. It keeps no time itself: the playing screen's SongClock publishes
// songPosition each frame.
class Conductor {
public:
    static double bpm;
    // One beat in ms.
    static double crochet;
    // One step (a quarter beat) in ms.
    static double stepCrochet;
    static double songPosition;
    static double lastSongPos;

    static int safeFrames;
    // The widest hit window in ms: floor(safeFrames / 60 * 1000).
    static double safeZoneOffset;
    // The factor every judgement window is scaled by.
    static double timeScale;

    static std::vector<BpmChangeEntry> bpmChangeMap;

    // A tempo that is not a positive number is ignored with a log line. The second argument is kept for
    // callers that pass one; it changes nothing.
    static void changeBPM(double newBpm, bool recalcLength = true);
    // The hit windows from the saved safe frames ("frames", cut to a whole number; missing counts as 0).
    static void recalculateTimings();
    // Rebuilds bpmChangeMap from the sections of a chart record.
    static void mapBPMChanges(const json::Value& song);
};
