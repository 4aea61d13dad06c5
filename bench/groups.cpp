// Group bookkeeping at play-screen size: 20,000 members added, walked, looked up and removed.
// Prints each figure next to its goal; the order of removals comes from a fixed seed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "flixel/FlxBasic.h"
#include "flixel/group/FlxGroup.h"

namespace {

constexpr int MEMBERS = 20000;
constexpr int RUNS = 7;

struct Note : FlxBasic {
    double y = 0;
};
using Notes = FlxTypedGroup<Note>;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::shared_ptr<Note>> makeNotes() {
    std::vector<std::shared_ptr<Note>> notes;
    notes.reserve(MEMBERS);
    for (int i = 0; i < MEMBERS; ++i) {
        notes.push_back(std::make_shared<Note>());
        notes.back()->y = i;
    }
    return notes;
}

// The median of RUNS runs of fn, each on a fresh group filled by fill.
template <class Fill, class Fn>
double median(Fill fill, Fn fn) {
    std::vector<double> times;
    for (int r = 0; r < RUNS; ++r) {
        auto notes = makeNotes();
        Notes group;
        fill(group, notes);
        const auto start = Clock::now();
        fn(group, notes);
        times.push_back(msSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void addAll(Notes& group, const std::vector<std::shared_ptr<Note>>& notes) {
    for (const auto& n : notes)
        group.add(n);
}

void print(const char* what, double ms, const char* goal) {
    std::printf("%-58s %9.3f ms   goal %s\n", what, ms, goal);
}

// Reference: the scanning add the groups had before their index (a scan for the member, one for a hole).
double scanningAdd() {
    std::vector<double> times;
    for (int r = 0; r < RUNS; ++r) {
        auto notes = makeNotes();
        std::vector<std::shared_ptr<Note>> slots;
        const auto start = Clock::now();
        for (const auto& n : notes) {
            if (std::find(slots.begin(), slots.end(), n) != slots.end()) continue;
            auto hole = std::find(slots.begin(), slots.end(), nullptr);
            if (hole != slots.end())
                *hole = n;
            else
                slots.push_back(n);
        }
        times.push_back(msSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    std::mt19937 rng(20261231);
    auto nothing = [](Notes&, const std::vector<std::shared_ptr<Note>>&) {};

    print("add 20,000 members to an empty group", median(nothing, addAll), "well under 5 ms");
    print("  reference: the same adds scanning the slots", scanningAdd(), "-");

    std::vector<int> order(MEMBERS);
    for (int i = 0; i < MEMBERS; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);

    print("contains, for each of 20,000 members",
          median(addAll,
                 [](Notes& g, const auto& notes) {
                     int found = 0;
                     for (const auto& n : notes)
                         found += g.contains(n) ? 1 : 0;
                     if (found != MEMBERS) std::printf("wrong count %d\n", found);
                 }),
          "under 5 ms");

    print("remove 20,000 in random order, leaving holes",
          median(addAll,
                 [&](Notes& g, const auto& notes) {
                     for (int i : order)
                         g.remove(notes[static_cast<size_t>(i)]);
                 }),
          "under 5 ms");

    print("refill 20,000 holes in random order",
          median(
              [&](Notes& g, const auto& notes) {
                  addAll(g, notes);
                  for (int i : order)
                      g.remove(notes[static_cast<size_t>(i)]);
              },
              addAll),
          "under 5 ms");

    print("forEachAlive over 20,000 (one walk)",
          median(addAll,
                 [](Notes& g, const auto&) {
                     double sum = 0;
                     g.forEachAlive([&](const std::shared_ptr<Note>& n) { sum += n->y; });
                     if (sum < 0) std::printf("impossible\n");
                 }),
          "at most 0.1 ms");

    // The play screen's pattern: a walk that drops the first few notes (hit or missed) with splice.
    print("forEachAlive over 20,000 splicing out the first 8",
          median(addAll,
                 [](Notes& g, const auto&) {
                     int dropped = 0;
                     g.forEachAlive([&](const std::shared_ptr<Note>& n) {
                         if (dropped < 8) {
                             ++dropped;
                             g.remove(n, true);
                             n->destroy();
                         }
                     });
                 }),
          "at most 0.2 ms");

    print("update over 20,000", median(addAll, [](Notes& g, const auto&) { g.update(1.0 / 60); }),
          "at most 0.1 ms");
    return 0;
}
