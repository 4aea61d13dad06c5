#include "DiffCalc.h"

#include <algorithm>
#include <cmath>

#include "HelperFunctions.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Numbers.h"

const double DiffCalc::scale = 5.4;
std::vector<double> DiffCalc::lastDiffHandOne;
std::vector<double> DiffCalc::lastDiffHandTwo;

namespace {

// Past the end every list reads 0.
double at(const std::vector<double>& values, size_t i) { return i < values.size() ? values[i] : 0; }

// The finger load of `count` notes of one lane whose first note sits at `from` in the lane's column.
double loadFrom(size_t from, size_t count, const std::vector<double>& column) {
    double sum = 0;
    for (size_t j = 0; j < count; ++j)
        sum += at(column, from + j + 1) - at(column, from + j);
    if (sum == 0) return 0;
    return 1375.0 * static_cast<double>(count) / sum;
}

// fingieCalc over a sorted column: the first equal value is found by halving, as a walk from the front
// would find it.
double fingerLoadSorted(double firstTime, size_t count, const std::vector<double>& column) {
    if (count == 0 || column.empty()) return 0;
    const auto it = std::lower_bound(column.begin(), column.end(), firstTime);
    if (it == column.end() || *it != firstTime) return 0;
    return loadFrom(static_cast<size_t>(it - column.begin()), count, column);
}

struct PlacedNote {
    double slice;
    const SmallNote* note;
};

// A chart spanning more slices than this (hours) is rated on the slices that can change its value.
constexpr double maxSlicesInFull = 65536;

// The slices to rate, in order. Every slice of a chart of ordinary length; past that, the slices holding
// notes and the four after each, which the four smoothing passes reach. Any other slice holds no note and
// smooths to 0, so it adds nothing to the points or the total.
std::vector<double> slicesToRate(const std::vector<PlacedNote>& one, const std::vector<PlacedNote>& two,
                                 double sliceCount) {
    std::vector<double> slices;
    if (sliceCount <= maxSlicesInFull) {
        slices.reserve(static_cast<size_t>(toInt64Safe(sliceCount)));
        for (double s = 0; s < sliceCount; ++s)
            slices.push_back(s);
        return slices;
    }
    slices.reserve(5 * (one.size() + two.size()));
    size_t a = 0, b = 0;
    while (a < one.size() || b < two.size()) {
        const bool fromOne = b >= two.size() || (a < one.size() && one[a].slice <= two[b].slice);
        const double s = fromOne ? one[a++].slice : two[b++].slice;
        for (int k = 0; k <= 4; ++k) {
            const double t = s + k;
            if (!(t < sliceCount)) break;
            if (slices.empty() || t > slices.back()) slices.push_back(t);
        }
    }
    return slices;
}

} // namespace

int DiffCalc::findStupid(double value, const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return static_cast<int>(i);
    return -1;
}

double DiffCalc::fingieCalc(const std::vector<SmallNote>& notes, const std::vector<double>& column) {
    if (notes.empty() || column.empty()) return 0;
    const int found = findStupid(notes.front().strumTime, column);
    if (found < 0) return 0;
    return loadFrom(static_cast<size_t>(found), notes.size(), column);
}

void DiffCalc::smoothBrain(std::vector<double>& values, double weight) {
    double older = weight;
    double old = weight;
    for (double& v : values) {
        const double current = v;
        v = (older + old + current) / 3;
        older = old;
        old = current;
    }
}

void DiffCalc::smoothBrainTwo(std::vector<double>& values) {
    double old = 0;
    for (double& v : values) {
        const double current = v;
        v = (old + current) * 0.5;
        old = current;
    }
}

double DiffCalc::calcuate(double skill, const std::vector<double>& values,
                          const std::vector<double>& weights) {
    double points = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double w = at(weights, i);
        points += skill > values[i] ? w : w * std::pow(skill / values[i], 1.2);
    }
    return points;
}

double DiffCalc::chisel(double goal, const std::vector<double>& valuesOne,
                        const std::vector<double>& valuesTwo, const std::vector<double>& weightsOne,
                        const std::vector<double>& weightsTwo, double total) {
    double low = 0;
    double high = 100;
    do {
        const double mid = (high + low) * 0.5;
        const double achieved =
            (calcuate(mid, valuesOne, weightsOne) + calcuate(mid, valuesTwo, weightsTwo)) / total;
        if (goal > achieved)
            low = mid;
        else
            high = mid;
    } while (high - low > 0.01);
    return high;
}

double DiffCalc::CalculateDiff(const json::Value& song, std::optional<double> accuracy) {
    const double acc = accuracy.value_or(0.93);
    const json::Value& sections = json::get(song, "notes");
    if (!sections.is_array() || sections.empty()) return 0;

    std::vector<SmallNote> kept;
    Song::forEachNote(song, [&](const json::Value&, double time, double lane, bool mustHit) {
        // A time past every number has no place on the time line.
        if (!std::isfinite(time)) return;
        if (mustHit ? lane >= 3 : lane <= 4)
            kept.emplace_back(time, toInt32Safe(std::floor(std::fabs(lane))));
    });
    TRACE("calcuilafjwaf " + formatNumber(static_cast<int64_t>(kept.size())));
    // Nothing to rate: no first note to measure from.
    if (kept.empty()) return 0;

    std::stable_sort(kept.begin(), kept.end(),
                     [](const SmallNote& a, const SmallNote& b) { return a.strumTime < b.strumTime; });
    const double t0 = kept.front().strumTime;
    for (SmallNote& n : kept)
        n.strumTime = (n.strumTime - t0) * 2;

    std::vector<const SmallNote*> hands[2];
    for (const SmallNote& n : kept) {
        if (n.noteData == 0 || n.noteData == 1) hands[0].push_back(&n);
        if (n.noteData == 2 || n.noteData == 3) hands[1].push_back(&n);
    }

    // Every note but each hand's last, in time order: each column is sorted.
    std::vector<double> columns[4];
    for (int h = 0; h < 2; ++h) {
        for (size_t i = 0; i + 1 < hands[h].size(); ++i) {
            const SmallNote& n = *hands[h][i];
            const int column = h == 0 ? (n.noteData == 0 ? 0 : 1) : (n.noteData == 3 ? 3 : 2);
            columns[column].push_back(n.strumTime);
        }
    }

    // Each hand's notes with their quarter-second slice; a note past the last whole slice is dropped.
    const double z = kept.back().strumTime / 1000 * 2;
    const double sliceCount = z >= 1 ? std::floor(z) : 0;
    std::vector<PlacedNote> placed[2];
    for (int h = 0; h < 2; ++h) {
        placed[h].reserve(hands[h].size());
        for (const SmallNote* n : hands[h]) {
            const double index = std::trunc(n->strumTime * 2 / 1000);
            if (index + 1 <= z) placed[h].push_back({index, n});
        }
    }
    const std::vector<double> slices = slicesToRate(placed[0], placed[1], sliceCount);

    std::vector<double> values[2];
    std::vector<double> weights[2];
    for (int h = 0; h < 2; ++h) {
        values[h].reserve(slices.size());
        weights[h].reserve(slices.size());
        const int laneA = h == 0 ? 0 : 2;
        const std::vector<PlacedNote>& notes = placed[h];
        size_t next = 0;
        for (const double slice : slices) {
            size_t count = 0;
            size_t lane[2] = {0, 0};
            double first[2] = {0, 0};
            for (; next < notes.size() && notes[next].slice == slice; ++next, ++count) {
                const int l = notes[next].note->noteData == laneA ? 0 : 1;
                if (lane[l]++ == 0) first[l] = notes[next].note->strumTime;
            }
            const double density = static_cast<double>(count) * scale * 1.6;
            const double fA = fingerLoadSorted(first[0], lane[0], columns[laneA]);
            const double fB = fingerLoadSorted(first[1], lane[1], columns[laneA + 1]);
            const double finger = fA > fB ? fA : fB;
            values[h].push_back((5 * (density / scale) + 8 * finger) / 13 * scale);
            weights[h].push_back(static_cast<double>(count));
        }
    }

    for (int pass = 0; pass < 4; ++pass) {
        smoothBrainTwo(values[0]);
        smoothBrainTwo(values[1]);
    }
    lastDiffHandOne = values[0];
    lastDiffHandTwo = values[1];

    double total = 0;
    for (const auto& w : weights)
        for (double n : w)
            total += n;
    const double goal = acc > 0.965 ? 0.965 : acc;
    return HelperFunctions::truncateFloat(chisel(goal, values[0], values[1], weights[0], weights[1], total),
                                          2);
}
