/*
 * Weighs single hits by timing offset and counts the entries of the current chart. wife3 turns an
 * offset into a weight, using erf for the positive middle part of its curve. The counting methods
 * walk the sections of PlayState::SONG through laneOf, so that chart must be set before they are
 * called.
 */
#include "EtternaFunctions.h"

#include <cmath>
#include <optional>

#include "PlayState.h"
#include "core/Json.h"
#include "core/Log.h"

double EtternaFunctions::a1 = 0.254829592;
double EtternaFunctions::a2 = -0.284496736;
double EtternaFunctions::a3 = 1.421413741;
double EtternaFunctions::a4 = -1.453152027;
double EtternaFunctions::a5 = 1.061405429;
double EtternaFunctions::p = 0.3275911;

// The polynomial in t only fits x >= 0, so it runs on |x| and the sign is put back at the end. At
// x = 0, t is 1 and the coefficients add up to about 1, which leaves a result near 0.
double EtternaFunctions::erf(double x) {
    const double sign = x < 0 ? -1 : 1;
    const double a = std::fabs(x);
    const double t = 1 / (1 + p * a);
    const double y = 1 - (((((a5 * t + a4) * t + a3) * t + a2) * t + a1) * t) * std::exp(-a * a);
    return sign * y;
}

// With ts = 1 a hit weighs 1 up to 5 ms, falls along erf to about 0 at 65 ms, then drops in a
// straight line to -5.5 at 180 ms. At 122.5 ms that line gives 57.5 * -5.5 / 115 = -2.75.
double EtternaFunctions::wife3(double offset, double ts) {
    const double missWeight = -5.5;
    const double ridic = 5 * ts;
    const double zero = 65 * std::pow(ts, 0.75);
    const double dev = 22.7 * std::pow(ts, 0.75);
    const double maxBooEnd = 180 * ts;

    if (offset <= ridic) return 1;
    if (offset <= zero) return erf((zero - offset) / dev);
    if (offset <= maxBooEnd) return (offset - zero) * missWeight / (maxBooEnd - zero);
    return missWeight;
}

namespace {

// The lane value of an entry, when it has one that is a number.
std::optional<double> laneOf(const json::Value& entry) {
    if (!entry.is_array() || entry.size() < 2) return std::nullopt;
    return json::asNumber(entry[1]);
}

} // namespace

int EtternaFunctions::getNotes() {
    int notes = 0;
    const json::Value& sections = json::get(PlayState::SONG, "notes");
    if (!sections.is_array()) return 0;
    for (const json::Value& section : sections) {
        const json::Value& entries = json::get(section, "sectionNotes");
        if (!entries.is_array()) continue;
        for (const json::Value& entry : entries) {
            const auto lane = laneOf(entry);
            if (lane && *lane <= 0) ++notes;
        }
    }
    return notes;
}

int EtternaFunctions::getHolds() {
    int holds = 0;
    const json::Value& sections = json::get(PlayState::SONG, "notes");
    if (!sections.is_array()) return 0;
    for (const json::Value& section : sections) {
        TRACE("section: " + json::write(section));
        const json::Value& entries = json::get(section, "sectionNotes");
        if (!entries.is_array()) continue;
        for (const json::Value& entry : entries) {
            TRACE("note: " + json::write(entry));
            const auto lane = laneOf(entry);
            if (lane && *lane > 0) ++holds;
        }
    }
    return holds;
}

int EtternaFunctions::getMapMaxScore() { return getNotes() * 350; }
