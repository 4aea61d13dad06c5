#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "MusicBeatState.h"
#include "SongMetadata.h"
#include "core/Json.h"
#include "flixel/group/FlxGroup.h"
#include "smTools/SMFile.h"

class Alphabet;
class FlxText;

// The replay browser: lists the replays folder newest first, shows the selected replay's details and
// starts its playback.
class LoadReplayState : public MusicBeatState {
public:
    int curSelected = 0;
    std::vector<SongMetadata> songs;
    std::vector<std::string> controlsStrings;
    std::vector<std::string> actualNames;
    // The details of each listed file, read once when the screen opens.
    std::vector<std::string> detailsOf;
    std::shared_ptr<FlxTypedGroup<Alphabet>> grpControls;
    std::shared_ptr<FlxText> versionShit;
    std::shared_ptr<FlxText> poggerDetails;

    void create() override;
    void update(double elapsed) override;
    std::shared_ptr<FlxState> freshInstance() const override;

    void addWeek(const std::vector<std::string>& names, int week, const std::vector<std::string>& characters);
    void addSong(const std::string& songName, int week, const std::string& songCharacter);
    // The week of the last registered song of that exact name; 0 for none.
    int getWeekNumbFromSong(const std::string& songName) const;
    void changeSelection(int change = 0);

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

    // Replay files come from other players: a StepMania chart only from assets/sm/<one
    // folder>/converted.json, a song name only as one path component. The check follows links: a folder under
    // assets/sm that leads elsewhere is refused.
    static bool chartPathAccepted(const std::string& chartPath);
    static bool songNameAccepted(const std::string& songName);
    // The path, with every link resolved, lies inside the StepMania folder assets/sm (resolved too).
    static bool resolvesIntoStepManiaFolder(const std::string& path);

    // Loads the replay's chart (its StepMania chart and file when it has one). A chart that cannot be
    // loaded gives "Failed to load the song! Does the JSON exist?" titled `chartFailureTitle`.
    static std::variant<ReplayChart, Refusal> loadChartOf(const json::Value& record,
                                                          const std::string& chartFailureTitle);
};
