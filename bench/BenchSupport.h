#pragma once
// What several benches share: the generated chart, the thread's CPU clock and a median.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/Json.h"

// A chart record on "Tutorial" at 100 BPM around the given sections.
inline json::Value benchChartRecord(json::Value sections, bool needsVoices = false) {
    return json::Value::object({{"song", "Tutorial"},
                                {"notes", std::move(sections)},
                                {"bpm", 100},
                                {"speed", 1},
                                {"needsVoices", needsVoices},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"stage", "stage"},
                                {"validScore", false}});
}

// `notes` entries one a millisecond from 3 s on, on random lanes, in sections of 16 steps of 150 ms;
// every `holdEvery`-th note (none when 0) holds 300 ms, two pieces.
inline json::Value benchGeneratedChart(int notes, unsigned seed, int holdEvery, bool needsVoices = false) {
    std::mt19937 rng(seed);
    json::Value sections = json::Value::array();
    const double sectionMs = 2400;
    const double first = 3000;
    for (int i = 0; i < notes;) {
        json::Value list = json::Value::array();
        const int index = static_cast<int>(sections.size());
        const double start = index * sectionMs;
        for (double t = std::max(first, start); t < start + sectionMs && i < notes; t += 1, ++i) {
            const int lane = static_cast<int>(rng() % 8);
            const double sustain = holdEvery > 0 && i % holdEvery == 0 ? 300 : 0;
            list.push_back(json::Value::array({t, lane, sustain}));
        }
        sections.push_back(json::Value::object(
            {{"lengthInSteps", 16}, {"mustHitSection", index % 2 == 0}, {"sectionNotes", std::move(list)}}));
    }
    return benchChartRecord(std::move(sections), needsVoices);
}

inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Page faults of this thread so far: each is a first touch of fresh memory, which the CPU time counts too.
inline long threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
