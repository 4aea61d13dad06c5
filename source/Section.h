#pragma once
#include <vector>

#include "core/Json.h"

// One section of a chart, as made in code; charts read from files stay JSON trees.
class Section {
public:
    explicit Section(int lengthInSteps = 16) : lengthInSteps(lengthInSteps) {}

    double startTime = 0;
    double endTime = 0;
    // Each note is an array: strum time (ms), lane code, sustain (ms), then optional items.
    std::vector<json::Value> sectionNotes;
    bool changeBPM = false;
    double bpm = 0;
    int lengthInSteps = 16;
    int typeOfSection = 0;
    bool mustHitSection = true;

    static int COPYCAT;

    json::Value toJson() const;
};
