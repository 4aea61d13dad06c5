// Rating long charts, as the free-play menu does for every chart it lists, and a damaged one whose last
// note lies far in the future.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

// Times `runs` calls and prints the best and the median. Its one log line per call is part of the work
// timed.
void measure(const std::string& what, const json::Value& song, int runs, const char* goal) {
    std::vector<double> took;
    double result = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        result = DiffCalc::CalculateDiff(song);
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        took.push_back(ms.count());
    }
    std::sort(took.begin(), took.end());
    const size_t n = took.size();
    const double median = n % 2 ? took[n / 2] : (took[n / 2 - 1] + took[n / 2]) / 2;
    std::printf("DiffCalc::CalculateDiff, %s: best %.3f ms, median %.3f ms of %zu runs%s, rating %.2f\n",
                what.c_str(), took.front(), median, n, goal, result);
}

} // namespace

int main() {
    for (int count : {5000, 20000, 80000, 320000})
        measure(std::to_string(count) + "-note chart", bigChart(count), count > 80000 ? 3 : 10,
                count == 80000 ? " (goal: at most 20 ms)" : "");

    // A 20,000-note chart with one note a billion ms on.
    json::Value damaged = bigChart(20000);
    damaged["notes"][1]["sectionNotes"].push_back(json::Value::array({1e9, 1, 0})); // the opponent's side
    measure("20000 notes and one at 1e9 ms", damaged, 3, " (goal: at most 20 ms)");
    return 0;
}
