#include "ResultsScreen.h"

#include <cmath>

#include "CoolUtil.h"
#include "HelperFunctions.h"
#include "HitGraph.h"
#include "core/Numbers.h"
#include "core/Strings.h"

std::string ResultsScreen::titleText(bool storyMode) { return storyMode ? "Week Cleared!" : "Song Cleared!"; }

std::string ResultsScreen::judgementText(const Counts& shown, int highestCombo, int songScore, double accuracy,
                                         const std::string& letterRank, bool watchingReplay) {
    return "Judgements:\nSicks - " + formatNumber(shown.sicks) + "\nGoods - " + formatNumber(shown.goods) +
           "\nBads - " + formatNumber(shown.bads) + "\n\nCombo Breaks: " + formatNumber(shown.misses) +
           "\nHighest Combo: " + formatNumber(static_cast<int64_t>(highestCombo) + 1) +
           "\nScore: " + formatNumber(songScore) +
           "\nAccuracy: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) + "%\n\n" + letterRank +
           "\n\n" + (watchingReplay ? "" : "F1 - View replay\nF2 - Replay song") + "\n        ";
}

std::string ResultsScreen::continueText(bool gamepad) {
    return std::string("Press ") + (gamepad ? "A" : "ENTER") + " to continue.";
}

namespace {

// A division by zero gives 0, not an infinity or NaN.
double ratio(int a, int b) {
    const double r = static_cast<double>(a) / static_cast<double>(b);
    return std::isfinite(r) ? HelperFunctions::truncateFloat(r, 1) : 0;
}

double element(const json::Value& entry, size_t i) {
    if (!entry.is_array() || entry.size() <= i) return 0;
    return json::asNumber(entry[i]).value_or(0);
}

} // namespace

ResultsScreen::Statistics ResultsScreen::statistics(int sicks, int goods, int bads, const json::Value& record,
                                                    HitGraph* graph) {
    Statistics stats;
    stats.sicksPerGood = ratio(sicks, goods);
    stats.goodsPerBad = ratio(goods, bads);

    const json::Value& notes = json::get(record, "songNotes");
    const json::Value& judgements = json::get(record, "songJudgements");
    if (!notes.is_array() || notes.empty()) return stats;
    const double missMarker = std::floor(json::getNumber(record, "sf") / 60 * 1000);
    double sum = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        const json::Value& entry = notes[i];
        const double time = element(entry, 0);
        const double timing = entry.is_array() && entry.size() >= 4 ? element(entry, 3) : 0;
        if (timing != missMarker) sum += timing;
        if (entry.is_array() && entry.size() >= 2 && element(entry, 1) == -1) continue;
        if (graph) {
            const bool judged = judgements.is_array() && i < judgements.size() && judgements[i].is_string();
            graph->addToHistory(timing, judged ? judgements[i].get<std::string>() : "", time);
        }
    }
    stats.mean = HelperFunctions::truncateFloat(sum / static_cast<double>(notes.size()), 2);
    return stats;
}

std::string ResultsScreen::settingsTextFor(int safeFrames, const Statistics& stats, const std::string& song,
                                           int difficulty) {
    auto rounded = [](double v) { return formatNumber(toInt32Safe(std::floor(v + 0.5))); };
    return "SF: " + formatNumber(safeFrames) + " | Ratio (SA/GA): " + rounded(stats.sicksPerGood) + ":1 " +
           rounded(stats.goodsPerBad) + ":1 | Mean: " + formatNumber(stats.mean) + "ms | Played on " + song + " " +
           strings::toUpper(CoolUtil::difficultyFromInt(difficulty).value_or(""));
}

std::string ResultsScreen::highscoreName(const std::string& song) {
    std::string name = strings::replace(song, " ", "-");
    if (name == "Dad-Battle") return "Dadbattle";
    if (name == "Philly-Nice") return "Philly";
    return name;
}

std::string ResultsScreen::chartName(const std::string& song) {
    std::string name = strings::replace(song, " ", "-");
    if (name == "Dad-Battle" || name == "dad-battle") return "Dadbattle";
    if (name == "Philly-Nice" || name == "philly-nice") return "Philly";
    return name;
}
