/*
 * Turns a hit's timing offset into a judgement name, and the song's totals into a rank and the
 * score line. CalculateRanking assembles the line and calls GenerateLetterRank for its last part,
 * which joins a combo rank to an accuracy grade.
 */
#include "Ratings.h"

#include <cmath>

#include "Conductor.h"
#include "HelperFunctions.h"
#include "PlayStateChangeables.h"
#include "Settings.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"

std::string Ratings::checkRating(double offset, double scale) {
    // Written so that NaN fails every test and lands on "shit".
    const double d = std::fabs(offset);
    // Early and late hits count alike and the bounds are exclusive: at scale 1, 44.9 is "sick" but
    // 45 is "good".
    if (d < 45 * scale) return "sick";
    if (d < 90 * scale) return "good";
    if (d < 135 * scale) return "bad";
    return "shit";
}

std::string Ratings::CalculateRating(double offset, std::optional<double> customSafeZone) {
    // A custom zone of 166 gives scale 1; 83 gives 0.5 and halves the windows to 22.5, 45 and
    // 67.5.
    const double scale = customSafeZone ? *customSafeZone / 166 : Conductor::timeScale;
    return checkRating(offset, scale);
}

namespace {

// The first match wins, so the order matters: "(FC)" is reached only with a bad or shit, "(SDCB)"
// with 1 to 9 misses.
std::string comboRank(const JudgementCounts& c) {
    if (c.misses == 0 && c.bads == 0 && c.shits == 0 && c.goods == 0) return "(MFC)";
    if (c.misses == 0 && c.bads == 0 && c.shits == 0 && c.goods >= 1) return "(GFC)";
    if (c.misses == 0) return "(FC)";
    if (c.misses < 10) return "(SDCB)";
    return "(Clear)";
}

struct Grade {
    double atLeast;
    const char* suffix;
};

// Must stay sorted from high to low, as the search stops at the first bound reached: 99.95 misses
// 99.955 and gets " AAA:". Below 60 the " D" remains.
constexpr Grade grades[] = {
    {99.9935, " AAAAA"}, {99.98, " AAAA:"}, {99.97, " AAAA."}, {99.955, " AAAA"}, {99.9, " AAA:"},
    {99.8, " AAA."},     {99.7, " AAA"},    {99, " AA:"},      {96.5, " AA."},    {93, " AA"},
    {90, " A:"},         {85, " A."},       {80, " A"},        {70, " B"},        {60, " C"},
};

} // namespace

std::string Ratings::GenerateLetterRank(double accuracy, const JudgementCounts& counts, bool watchingReplay) {
    std::string ranking = comboRank(counts);
    // A NaN accuracy gets no grade and also passes the zero test below, leaving the combo rank
    // alone.
    if (!std::isnan(accuracy)) {
        const char* suffix = " D";
        for (const Grade& g : grades) {
            if (accuracy >= g.atLeast) {
                suffix = g.suffix;
                break;
            }
        }
        ranking += suffix;
    }
    if (accuracy == 0) return "N/A";
    if (Settings::read(Setting::botplay) && !watchingReplay) return "BotPlay";
    return ranking;
}

std::string Ratings::CalculateRanking(int score, int scoreDef, int nps, int maxNPS, double accuracy,
                                      const JudgementCounts& counts, bool watchingReplay) {
    const bool scored = !PlayStateChangeables::botPlay || watchingReplay;
    std::string line;
    if (Settings::read(Setting::npsDisplay)) {
        line += "NPS: " + formatNumber(nps) + " (Max " + formatNumber(maxNPS) + ")";
        if (scored) line += " | ";
    }
    // Unscored bot play ends here with the NPS part, or with an empty line when that display is
    // off.
    if (!scored) return line;
    line += "Score:" + formatNumber(score);
    if (Conductor::safeFrames != 10) line += " (" + formatNumber(scoreDef) + ")";
    if (Settings::read(Setting::accuracyDisplay)) {
        line += " | Combo Breaks:" + formatNumber(counts.misses) +
                " | Accuracy:" + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) + " %" + " | " +
                GenerateLetterRank(accuracy, counts, watchingReplay);
    }
    return line;
}
