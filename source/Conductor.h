#pragma once

// The song clock's hit-window values that follow from the safe-frames setting.
class Conductor {
public:
    static int safeFrames;
    // The widest hit window in ms: floor(safeFrames / 60 * 1000).
    static double safeZoneOffset;
    // The factor every judgement window is scaled by.
    static double timeScale;

    // Reads "frames" from the save slot (missing gives 0) and derives the two values above.
    static void recalculateTimings();
};
