#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Json.h"
#include "smTools/SMFile.h"

// The replay browser: lists the replays folder newest first, shows the selected replay's details and
// starts its playback. These are its rules; the screen applies them.
class LoadReplayState {
public:
    // The chart a replay was played on, ready for the play screen.
    struct ReplayChart {
        json::Value song;
        bool isSM = false;
        std::string pathToSm; // the StepMania song folder, ending in "/"
        std::optional<smTools::SMFile> sm;
    };
    // Why a replay cannot be played: the window alert to show.
    struct Refusal {
        std::string message;
        std::string title;
    };

    // The recording time of a replay file name in seconds (the number after "time"), exact.
    static double timeOf(const std::string& fileName);
    // Newest first: -1 when a is newer, 1 when b is, 0 for the same time. A name without a time sorts
    // after every name with one.
    static int sortByDate(const std::string& a, const std::string& b);
    // Stable, so files of the same time keep the order they were listed in.
    static void sortNewestFirst(std::vector<std::string>& fileNames);

    // The part of the file name before "time", then the record's difficulty, e.g. "replay-Bopeebo- HARD".
    static std::string labelFor(const std::string& fileName, const json::Value& record);
    static std::string detailsText(const json::Value& record);

    // Replay files come from other players: a StepMania chart only from assets/sm/<one folder>/converted.json,
    // a song name only as one path component.
    static bool chartPathAccepted(const std::string& chartPath);
    static bool songNameAccepted(const std::string& songName);

    // Loads the replay's chart (its StepMania chart and file when it has one). A chart that cannot be
    // loaded gives "Failed to load the song! Does the JSON exist?" titled `chartFailureTitle`.
    static std::variant<ReplayChart, Refusal> loadChartOf(const json::Value& record,
                                                          const std::string& chartFailureTitle);
};
