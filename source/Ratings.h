#pragma once
#include <optional>
#include <string>

// The judgement counters of the song (or week) that the rank and the score line are built from.
struct JudgementCounts {
    int misses = 0;
    int goods = 0;
    int bads = 0;
    int shits = 0;
};

// Timing offsets to judgement names, and the running counters to the rank and the HUD score line.
// Holds nothing: the play screen passes its counters and whether a replay is being watched.
class Ratings {
public:
    // "sick" under 45 x scale ms, "good" under 90, "bad" under 135, "shit" beyond (and for NaN).
    static std::string checkRating(double offset, double scale);
    // Scale = customSafeZone / 166 when given, else Conductor::timeScale.
    static std::string CalculateRating(double offset, std::optional<double> customSafeZone = std::nullopt);
    // Combo rank and letter grade, e.g. "(FC) AA."; "N/A" at accuracy 0, "BotPlay" with the "botplay"
    // setting on outside a replay.
    static std::string GenerateLetterRank(double accuracy, const JudgementCounts& counts, bool watchingReplay);
    // The HUD score line.
    static std::string CalculateRanking(int score, int scoreDef, int nps, int maxNPS, double accuracy,
                                        const JudgementCounts& counts, bool watchingReplay);
};
