#pragma once
#include "Conductor.h"
#include "TimingStruct.h"
#include "core/Log.h"

// Puts the process-wide song clock and tempo segments back to their start values around a test, and
// records log lines.
class ConductorScope {
public:
    ConductorScope() {
        reset();
        logging::clearRecorded();
        logging::startRecording();
    }
    ~ConductorScope() {
        logging::stopRecording();
        logging::clearRecorded();
        reset();
    }
    ConductorScope(const ConductorScope&) = delete;
    ConductorScope& operator=(const ConductorScope&) = delete;

    static void reset() {
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;
        Conductor::lastSongPos = 0;
        Conductor::bpmChangeMap.clear();
        TimingStruct::clearTimings();
    }

    static size_t countLogged(const std::string& needle) {
        size_t n = 0;
        for (const auto& line : logging::recorded())
            if (line.text.find(needle) != std::string::npos) ++n;
        return n;
    }
};
