#include "TimingStruct.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Numbers.h"

std::vector<TimingStruct> TimingStruct::AllTimings;

TimingStruct::TimingStruct(double startBeat, double bpm, double endBeat, double startTime)
    : bpm(bpm), startBeat(startBeat), endBeat(endBeat == -1 ? infinity : endBeat), startTime(startTime) {}

void TimingStruct::clearTimings() { AllTimings = {}; }

void TimingStruct::addTiming(double startBeat, double bpm, double endBeat, double startTime) {
    AllTimings.emplace_back(startBeat, bpm, endBeat, startTime);
}

TimingStruct* TimingStruct::getTimingAtBeat(double beat) {
    for (TimingStruct& timing : AllTimings)
        if (timing.startBeat <= beat && beat <= timing.endBeat) return &timing;
    return nullptr;
}

TimingStruct* TimingStruct::getTimingAtTimestamp(double msTime) {
    for (TimingStruct& timing : AllTimings)
        if (msTime >= timing.startTime * 1000 && msTime < (timing.startTime + timing.length) * 1000)
            return &timing;
    TRACE("Apparently " + formatNumber(msTime) + " is out of any segs");
    return nullptr;
}

void TimingStruct::buildFromEvents(const std::vector<Event>& events, double firstStartTime) {
    std::vector<const Event*> changes;
    for (const Event& event : events) {
        if (!event.isBpmChange()) continue;
        if (!std::isfinite(event.value) || event.value <= 0 || !std::isfinite(event.position)) {
            TRACE("ignored the BPM Change \"" + event.name.value_or("") + "\" at beat " +
                  formatNumber(event.position) + " with tempo " + formatNumber(event.value));
            continue;
        }
        changes.push_back(&event);
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Event* a, const Event* b) { return a->position < b->position; });

    clearTimings();
    for (const Event* event : changes) {
        const double position = event->position;
        addTiming(position, event->value, infinity, firstStartTime);
        if (AllTimings.size() < 2) continue;
        TimingStruct& previous = AllTimings[AllTimings.size() - 2];
        TimingStruct& current = AllTimings.back();
        const double b = previous.bpm;
        previous.endBeat = position;
        previous.length = (position - previous.startBeat) / (b / 60);
        current.startStep = toInt32Safe(std::floor(position / (b / 60) * 1000 / ((60 / b) * 1000 * 0.25)));
        current.startTime = previous.startTime + previous.length;
    }
}

void TimingStruct::buildFromEvents(const json::Value& eventObjects, double firstStartTime) {
    std::vector<Event> events;
    if (eventObjects.is_array())
        for (const json::Value& object : eventObjects)
            events.push_back(Event::fromJson(object));
    buildFromEvents(events, firstStartTime);
}
