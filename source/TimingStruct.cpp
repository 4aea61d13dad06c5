/*
 * Keeps the chart's tempo stretches in one static list and finds the one that holds a given beat
 * or time. buildFromEvents filters and sorts the tempo changes, appends them through addTiming and
 * closes each segment when the next arrives, which leaves the last one open to infinity. Both
 * lookups choose their search method by inOrder_. Code that edits segments in place, as
 * buildFromEvents does, has to call checkOrder afterwards, or the flag may not match the list.
 */
#include "TimingStruct.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Numbers.h"

std::vector<TimingStruct> TimingStruct::AllTimings;
bool TimingStruct::inOrder_ = true;

namespace {

double endTimeOf(const TimingStruct& t) { return t.startTime + t.length; }

// Whether b may follow a in a list the lookups can search by halves.
bool follows(const TimingStruct& a, const TimingStruct& b) {
    return a.startBeat <= b.startBeat && a.endBeat <= b.endBeat && a.startTime <= b.startTime &&
           endTimeOf(a) <= endTimeOf(b);
}

} // namespace

TimingStruct::TimingStruct(double startBeat, double bpm, double endBeat, double startTime)
    : bpm(bpm), startBeat(startBeat), endBeat(endBeat == -1 ? infinity : endBeat), startTime(startTime) {}

void TimingStruct::clearTimings() {
    AllTimings = {};
    inOrder_ = true;
}

void TimingStruct::addTiming(double startBeat, double bpm, double endBeat, double startTime) {
    AllTimings.emplace_back(startBeat, bpm, endBeat, startTime);
    const size_t n = AllTimings.size();
    // Only the newest pair needs testing, since the flag already covers the earlier ones. Once
    // false, it stays so until clearTimings or checkOrder.
    if (n >= 2 && !follows(AllTimings[n - 2], AllTimings[n - 1])) inOrder_ = false;
}

void TimingStruct::checkOrder() {
    inOrder_ = true;
    for (size_t i = 1; i < AllTimings.size() && inOrder_; ++i)
        inOrder_ = follows(AllTimings[i - 1], AllTimings[i]);
}

// In a list ordered by start and end, the first segment whose end is not before the point is the only
// one that can be the first to hold it; a list out of order is scanned from the front.
TimingStruct* TimingStruct::getTimingAtBeat(double beat) {
    if (inOrder_) {
        const auto it = std::partition_point(AllTimings.begin(), AllTimings.end(),
                                             [beat](const TimingStruct& t) { return t.endBeat < beat; });
        // Both ends count, so a beat on a boundary goes to the earlier segment: with segments 0 to
        // 16 and 16 to 32, beat 16 gives the first.
        if (it != AllTimings.end() && it->startBeat <= beat && beat <= it->endBeat) return &*it;
        return nullptr;
    }
    for (TimingStruct& timing : AllTimings)
        if (timing.startBeat <= beat && beat <= timing.endBeat) return &timing;
    return nullptr;
}

TimingStruct* TimingStruct::getTimingAtTimestamp(double msTime) {
    // The end is left out, so a boundary time belongs to the later segment, and a segment of zero
    // length holds no time at all.
    const auto holds = [msTime](const TimingStruct& t) {
        return msTime >= t.startTime * 1000 && msTime < endTimeOf(t) * 1000;
    };
    if (inOrder_) {
        const auto it =
            std::partition_point(AllTimings.begin(), AllTimings.end(),
                                 [msTime](const TimingStruct& t) { return endTimeOf(t) * 1000 <= msTime; });
        if (it != AllTimings.end() && holds(*it)) return &*it;
    } else {
        for (TimingStruct& timing : AllTimings)
            if (holds(timing)) return &timing;
    }
    TRACE("Apparently " + formatNumber(msTime) + " is out of any segs");
    return nullptr;
}

void TimingStruct::buildFromEvents(const std::vector<Event>& events, double firstStartTime) {
    std::vector<const Event*> changes;
    for (const Event& event : events) {
        if (!event.isBpmChange()) continue;
        // A tempo of zero would divide by zero in the length below, and a NaN position would break
        // the ordering the sort relies on.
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
        // With 120 BPM from beat 0 and a change at beat 16, the first segment lasts 16 / 2 = 8 s.
        // The change gets startStep 8000 / 125 = 64, four steps a beat, and startTime 8 when
        // firstStartTime is 0.
        previous.endBeat = position;
        previous.length = (position - previous.startBeat) / (b / 60);
        current.startStep = toInt32Safe(std::floor(position / (b / 60) * 1000 / ((60 / b) * 1000 * 0.25)));
        current.startTime = previous.startTime + previous.length;
    }
    // Segments are appended with firstStartTime before their real start is known. From the third
    // on, that can clear the flag although the finished list is in order.
    checkOrder();
}

void TimingStruct::buildFromEvents(const json::Value& eventObjects, double firstStartTime) {
    std::vector<Event> events;
    if (eventObjects.is_array())
        for (const json::Value& object : eventObjects)
            events.push_back(Event::fromJson(object));
    buildFromEvents(events, firstStartTime);
}
