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
    const size_t i = static_cast<size_t>(found);
    double sum = 0;
    for (size_t j = 0; j < notes.size(); ++j)
        sum += at(column, i + j + 1) - at(column, i + j);
    if (sum == 0) return 0;
    return 1375.0 * static_cast<double>(notes.size()) / sum;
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

double DiffCalc::calcuate(double skill, const std::vector<double>& values, const std::vector<double>& weights) {
    double points = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double w = at(weights, i);
        points += skill > values[i] ? w : w * std::pow(skill / values[i], 1.2);
    }
    return points;
}

double DiffCalc::chisel(double goal, const std::vector<double>& valuesOne, const std::vector<double>& valuesTwo,
                        const std::vector<double>& weightsOne, const std::vector<double>& weightsTwo,
                        double total) {
    double low = 0;
    double high = 100;
    do {
        const double mid = (high + low) * 0.5;
        const double achieved = (calcuate(mid, valuesOne, weightsOne) + calcuate(mid, valuesTwo, weightsTwo)) / total;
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
        if (mustHit ? lane >= 3 : lane <= 4) kept.emplace_back(time, toInt32Safe(std::floor(std::fabs(lane))));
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

    // Every note but each hand's last.
    std::vector<double> columns[4];
    for (int h = 0; h < 2; ++h) {
        for (size_t i = 0; i + 1 < hands[h].size(); ++i) {
            const SmallNote& n = *hands[h][i];
            const int column = h == 0 ? (n.noteData == 0 ? 0 : 1) : (n.noteData == 3 ? 3 : 2);
            columns[column].push_back(n.strumTime);
        }
    }

    const double z = kept.back().strumTime / 1000 * 2;
    const size_t sliceCount = z >= 1 ? static_cast<size_t>(toInt64Safe(std::floor(z))) : 0;
    std::vector<double> values[2];
    std::vector<double> weights[2];
    for (int h = 0; h < 2; ++h) {
        std::vector<std::vector<const SmallNote*>> slices(sliceCount);
        for (const SmallNote* n : hands[h]) {
            const double index = std::trunc(n->strumTime * 2 / 1000);
            if (index + 1 <= z) slices[static_cast<size_t>(index)].push_back(n);
        }
        const int laneA = h == 0 ? 0 : 2;
        const std::vector<double>& columnA = columns[laneA];
        const std::vector<double>& columnB = columns[laneA + 1];
        std::vector<SmallNote> laneNotes[2];
        for (const auto& slice : slices) {
            laneNotes[0].clear();
            laneNotes[1].clear();
            for (const SmallNote* n : slice)
                laneNotes[n->noteData == laneA ? 0 : 1].push_back(*n);
            const double density = static_cast<double>(slice.size()) * scale * 1.6;
            const double fA = fingieCalc(laneNotes[0], columnA);
            const double fB = fingieCalc(laneNotes[1], columnB);
            const double finger = fA > fB ? fA : fB;
            values[h].push_back((5 * (density / scale) + 8 * finger) / 13 * scale);
            weights[h].push_back(static_cast<double>(slice.size()));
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
    return HelperFunctions::truncateFloat(chisel(goal, values[0], values[1], weights[0], weights[1], total), 2);
}
