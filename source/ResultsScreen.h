#pragma once
#include <string>

#include "core/Json.h"
#include "flixel/FlxSubState.h"

class HitGraph;

// The overlay shown over the play screen when a song ends with the "scoreScreen" setting on.
class ResultsScreen : public FlxSubState {
public:
    ResultsScreen() = default;

    // The counts shown: the week's in story mode, the song's otherwise.
    struct Counts {
        int sicks = 0;
        int goods = 0;
        int bads = 0;
        int misses = 0;
    };
    // Ratios of the song's judgements and the mean timing of its replay, as the statistics line shows them.
    struct Statistics {
        double sicksPerGood = 0; // SA
        double goodsPerBad = 0;  // GA
        double mean = 0;         // ms
    };

    static std::string titleText(bool storyMode);
    // The judgement counts, score, accuracy, rank and, unless a replay is being watched, the key help.
    static std::string judgementText(const Counts& shown, int highestCombo, int songScore, double accuracy,
                                     const std::string& letterRank, bool watchingReplay);
    static std::string continueText(bool gamepad);
    // Ratios from the song's counts (0 where a count divided by is 0) and the mean of the replay record's
    // timings, misses left out of the sum but not of the count (0 without entries). Every judged note that
    // is not a sustain piece goes into `graph` when one is given.
    static Statistics statistics(int sicks, int goods, int bads, const json::Value& record,
                                 HitGraph* graph = nullptr);
    static std::string settingsTextFor(int safeFrames, const Statistics& stats, const std::string& song,
                                       int difficulty);

    // The name scores are kept under: blanks to "-", "Dad-Battle" and "Philly-Nice" to their old names.
    static std::string highscoreName(const std::string& song);
    // The chart name of a song, also from its lower-case forms.
    static std::string chartName(const std::string& song);
};
