#pragma once
#include <limits>
#include <vector>

#include "Event.h"
#include "core/Json.h"

// One stretch of constant tempo, and the process-wide list of the current chart's stretches.
// Beats for startBeat/endBeat, seconds for startTime/length.
class TimingStruct {
public:
    static constexpr double infinity = std::numeric_limits<double>::infinity();

    // An end beat of -1 means the segment never ends.
    TimingStruct(double startBeat, double bpm, double endBeat, double startTime);

    double bpm = 0;
    double startBeat = 0;
    int startStep = 0;
    double endBeat = infinity;
    double startTime = 0;
    double length = infinity;

    // Kept in start order by buildFromEvents, and the lookups then search it by halves; a list that
    // addTiming builds out of order is scanned instead. Edit it through these functions.
    static std::vector<TimingStruct> AllTimings;

    static void clearTimings();
    static void addTiming(double startBeat, double bpm, double endBeat, double startTime);

    // The first segment with startBeat <= beat <= endBeat; null when none. Valid until the list changes.
    static TimingStruct* getTimingAtBeat(double beat);
    // The first segment with startTime <= ms / 1000 < startTime + length; null (and a log line) when none.
    static TimingStruct* getTimingAtTimestamp(double msTime);

    // Replaces the list by the segments of the "BPM Change" events, taken in position order (a stable
    // sort, so events saved out of order still give gap-free timing). The first segment starts at
    // firstStartTime seconds; events with a tempo that is not a positive number are left out.
    static void buildFromEvents(const std::vector<Event>& events, double firstStartTime = 0);
    // The same from a chart's "eventObjects" list.
    static void buildFromEvents(const json::Value& eventObjects, double firstStartTime = 0);

private:
    static void checkOrder();
    static bool inOrder_;
};
