// Rating a long chart, as the free-play menu does for every chart it lists.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "DiffCalc.h"
#include "core/Json.h"

namespace {

// 20,000 notes in 1,250 sections of 16, both sides, lanes and gaps drawn from a fixed seed; one note in
// five is held.
json::Value bigChart() {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> lane(0, 7);
    std::uniform_int_distribution<int> gap(1, 4);
    json::Value song = {{"song", "Bench"}, {"bpm", 150}, {"speed", 2.2}, {"notes", json::Value::array()}};
    double time = 0;
    for (int s = 0; s < 1250; ++s) {
        json::Value section = {
            {"lengthInSteps", 16}, {"mustHitSection", s % 2 == 0}, {"sectionNotes", json::Value::array()}};
        for (int n = 0; n < 16; ++n) {
            time += 25.0 * gap(random);
            section["sectionNotes"].push_back(json::Value::array({time, lane(random), n % 5 == 0 ? 200 : 0}));
        }
        song["notes"].push_back(section);
    }
    return song;
}

} // namespace

int main() {
    const json::Value song = bigChart();
    // Its one log line per call is part of the work timed.
    std::vector<double> runs;
    double result = 0;
    for (int run = 0; run < 20; ++run) {
        const auto start = std::chrono::steady_clock::now();
        result = DiffCalc::CalculateDiff(song);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        runs.push_back(took.count());
    }
    std::sort(runs.begin(), runs.end());
    const double best = runs.front();
    const double median = (runs[runs.size() / 2 - 1] + runs[runs.size() / 2]) / 2;
    std::printf(
        "DiffCalc::CalculateDiff, 20000-note chart: best %.3f ms, median %.3f ms of %zu runs (goal: at "
        "most 20 ms), rating %.2f\n",
        best, median, runs.size(), result);
    return 0;
}
