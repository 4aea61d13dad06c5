// Reading a large JSON object: a hostile save or chart of about 1 MB with 80,000 keys must parse quickly,
// as the save file is read on the main thread at start-up.
//
// Prints our reader's time beside the goal, and the library's plain ordered tree (a list searched key by
// key, which is what the game used before) as a reference measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Json.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string bigObject(int keys, std::mt19937& random) {
    std::uniform_int_distribution<int> number(0, 9999);
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i) text += ',';
        text += "\"k" + std::to_string(i) + "\":";
        text += (i % 2) ? std::to_string(number(random)) : std::to_string(number(random)) + ".5";
    }
    text += "}";
    return text;
}

// The best and the median of a number of runs.
struct Timing {
    double best = 0;
    double median = 0;
};

template <class Parse>
Timing timeRuns(int runs, Parse parse) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        parse();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return {ms.front(), n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2};
}

} // namespace

int main() {
    std::mt19937 random(20261231);
    const int keys = 80000;
    const std::string text = bigObject(keys, random);
    std::printf("object of %d keys, %.2f MB\n", keys, text.size() / 1048576.0);

    size_t members = 0;
    const Timing ours = timeRuns(5, [&] {
        const auto value = json::parse(text);
        members = value ? value->size() : 0;
    });
    std::printf(
        "json::parse                 best %8.1f ms   median %8.1f ms   goal <= 50 ms   %s  (%zu members)\n",
        ours.best, ours.median, ours.best <= 50 ? "met" : "MISSED", members);

    const auto parsed = json::parse(text);
    const Timing lookups = timeRuns(5, [&] {
        size_t found = 0;
        for (const auto& [key, value] : parsed->items())
            found += parsed->contains(key);
        members = found;
    });
    std::printf("find every member           best %8.1f ms   median %8.1f ms\n", lookups.best,
                lookups.median);

    const Timing reference = timeRuns(1, [&] { members = nlohmann::ordered_json::parse(text).size(); });
    std::printf("reference: ordered list     best %8.1f ms   median %8.1f ms   (%zu members)\n",
                reference.best, reference.median, members);
    return 0;
}
