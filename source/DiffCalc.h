#pragma once
#include <optional>
#include <vector>

#include "core/Json.h"

// One note as the difficulty estimate sees it.
class SmallNote {
public:
    SmallNote(double strumTime, int noteData) : strumTime(strumTime), noteData(noteData) {}
    double strumTime = 0; // ms; rewritten during an estimate
    int noteData = 0;
};

// A chart's difficulty estimate: the two hands' loads per quarter second of chart time, smoothed, and
// the skill at which a player reaches the target accuracy, found by bisection.
class DiffCalc {
public:
    static const double scale;
    // The smoothed per-slice values of each hand from the latest estimate.
    static std::vector<double> lastDiffHandOne;
    static std::vector<double> lastDiffHandTwo;

    // `song` is a chart record; the result is rounded to two decimals. 0 without sections or kept notes.
    static double CalculateDiff(const json::Value& song, std::optional<double> accuracy = std::nullopt);

    // Index of the first element equal to `value`, or -1.
    static int findStupid(double value, const std::vector<double>& values);
    static double fingieCalc(const std::vector<SmallNote>& notes, const std::vector<double>& column);
    static void smoothBrain(std::vector<double>& values, double weight);
    static void smoothBrainTwo(std::vector<double>& values);
    static double calcuate(double skill, const std::vector<double>& values, const std::vector<double>& weights);
    static double chisel(double goal, const std::vector<double>& valuesOne, const std::vector<double>& valuesTwo,
                         const std::vector<double>& weightsOne, const std::vector<double>& weightsTwo,
                         double total);
};
