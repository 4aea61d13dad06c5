// Rating long charts, as the free-play menu does for every chart it lists, and a damaged one whose last
// note lies far in the future.
#include <chrono>
#include <cstdio>
#include <random>

#include "DiffCalc.h"
#include "core/Json.h"

namespace {

// `count` notes in sections of 16, both sides, lanes and gaps drawn from a fixed seed; one note in five is
// held.
json::Value bigChart(int count) {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> lane(0, 7);
    std::uniform_int_distribution<int> gap(1, 4);
    json::Value song = {{"song", "Bench"}, {"bpm", 150}, {"speed", 2.2}, {"notes", json::Value::array()}};
    double time = 0;
    for (int s = 0; s < count / 16; ++s) {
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

// Best of `runs` calls, in ms. Its one log line per call is part of the work timed.
double bestOf(const json::Value& song, int runs, double& result) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        result = DiffCalc::CalculateDiff(song);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

} // namespace

int main() {
    for (int count : {5000, 20000, 80000, 320000}) {
        double result = 0;
        const double ms = bestOf(bigChart(count), count > 80000 ? 3 : 10, result);
        if (count == 80000)
            std::printf(
                "DiffCalc::CalculateDiff, %d-note chart: %.3f ms (goal: at most 20 ms), rating %.2f\n", count,
                ms, result);
        else
            std::printf("DiffCalc::CalculateDiff, %d-note chart: %.3f ms, rating %.2f\n", count, ms, result);
    }

    // A 20,000-note chart with one note moved a billion ms on.
    json::Value damaged = bigChart(20000);
    damaged["notes"][1]["sectionNotes"].push_back(json::Value::array({1e9, 1, 0})); // the opponent's side
    double result = 0;
    const double ms = bestOf(damaged, 3, result);
    std::printf("DiffCalc::CalculateDiff, 20000 notes and one at 1e9 ms: %.3f ms (goal: at most 20 ms), "
                "rating %.2f\n",
                ms, result);
    return 0;
}
