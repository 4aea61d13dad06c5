// Group bookkeeping at play-screen size: 20,000 members added, looked up, removed and walked. Each figure
// is printed next to its goal and next to a reference measured in the same run: the scanning list the
// groups used before their index (a scan per add, remove and lookup, a copied snapshot per walk).
// The order of removals comes from a fixed seed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
using NotePtr = std::shared_ptr<Note>;
using Notes = FlxTypedGroup<Note>;

// The reference: the same slot rules over a plain list.
struct Scanning {
    std::vector<NotePtr> members;
    size_t removals = 0;
    bool contains(const NotePtr& n) const {
        return std::find(members.begin(), members.end(), n) != members.end();
    }
    void add(const NotePtr& n) {
        if (contains(n)) return;
        auto hole = std::find(members.begin(), members.end(), nullptr);
        if (hole != members.end())
            *hole = n;
        else
            members.push_back(n);
    }
    void remove(const NotePtr& n, bool splice = false) {
        auto it = std::find(members.begin(), members.end(), n);
        if (it == members.end()) return;
        if (splice)
            members.erase(it);
        else
            *it = nullptr;
        ++removals;
    }
    void forEachAlive(const std::function<void(const NotePtr&)>& fn) {
        auto copy = members;
        const size_t seen = removals;
        for (auto& m : copy) {
            if (!m || (removals != seen && !contains(m))) continue;
            if (m->exists && m->alive) fn(m);
        }
    }
    void update(double elapsed) {
        for (size_t i = 0; i < members.size(); ++i) {
            NotePtr m = members[i];
            if (m && m->exists && m->active) m->update(elapsed);
        }
    }
};

using Clock = std::chrono::steady_clock;

std::vector<NotePtr> makeNotes() {
    std::vector<NotePtr> notes;
    notes.reserve(MEMBERS);
    for (int i = 0; i < MEMBERS; ++i) {
        notes.push_back(std::make_shared<Note>());
        notes.back()->y = i;
    }
    return notes;
}

// The median of RUNS runs of measure, each on a fresh group filled by prepare (not timed).
template <class Group, class Prepare, class Measure>
double median(Prepare prepare, Measure measure) {
    std::vector<double> times;
    for (int r = 0; r < RUNS; ++r) {
        auto notes = makeNotes();
        Group group;
        prepare(group, notes);
        const auto start = Clock::now();
        measure(group, notes);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One row: the same work on our groups and on the reference.
template <class Prepare, class Measure>
void row(const char* what, const char* goal, Prepare prepare, Measure measure) {
    const double ours = median<Notes>(prepare, measure);
    const double reference = median<Scanning>(prepare, measure);
    std::printf("%-52s %9.3f ms   goal %-16s reference %9.3f ms\n", what, ours, goal, reference);
}

} // namespace

int main() {
    std::mt19937 rng(20261231);
    std::vector<size_t> order(MEMBERS);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);

    auto nothing = [](auto&, const auto&) {};
    auto addAll = [](auto& g, const auto& notes) {
        for (const auto& n : notes)
            g.add(n);
    };
    auto removeAll = [&](auto& g, const auto& notes) {
        for (size_t i : order)
            g.remove(notes[i]);
    };

    row("add 20,000 members to an empty group", "well under 5 ms", nothing, addAll);
    row("contains, for each of 20,000 members", "under 5 ms", addAll, [](auto& g, const auto& notes) {
        int found = 0;
        for (const auto& n : notes)
            found += g.contains(n) ? 1 : 0;
        if (found != MEMBERS) std::printf("wrong count %d\n", found);
    });
    row("remove 20,000 in random order, leaving holes", "under 5 ms", addAll, removeAll);
    row(
        "refill 20,000 holes left in random order", "under 5 ms",
        [&](auto& g, const auto& notes) {
            addAll(g, notes);
            removeAll(g, notes);
        },
        addAll);
    row("forEachAlive over 20,000", "at most 0.1 ms", addAll, [](auto& g, const auto&) {
        double sum = 0;
        g.forEachAlive([&](const NotePtr& n) { sum += n->y; });
        if (sum < 0) std::printf("impossible\n");
    });
    // The play screen's pattern: a walk in which the first notes (hit or missed) leave with splice. The
    // splice itself shifts the later slots, as the slot rules ask.
    row("forEachAlive over 20,000 splicing out the first 8", "at most 0.25 ms", addAll,
        [](auto& g, const auto&) {
            int dropped = 0;
            g.forEachAlive([&](const NotePtr& n) {
                if (dropped >= 8) return;
                ++dropped;
                g.remove(n, true);
                n->destroy();
            });
        });
    row("update over 20,000", "at most 0.1 ms", addAll, [](auto& g, const auto&) { g.update(1.0 / 60); });
    return 0;
}
