#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "SongMetadata.h"
#include "core/Json.h"
#include "flixel/group/FlxGroup.h"

class Alphabet;
class FlxText;
class HealthIcon;

// Free play: a list of single songs (the listed ones and every StepMania folder), each at the
// difficulties its charts exist for, with the stored score, combo and a difficulty rating.
class FreeplayState : public MusicBeatState {
public:
    // One chart per difficulty number; an empty place has no chart (no file, or it failed to load).
    using Charts = std::array<std::optional<json::Value>, 3>;

    static std::vector<SongMetadata> songs;
    static int curSelected;
    static int curDifficulty;
    // The chart preview overlay is open; the overlay keeps the flag.
    static bool openedPreview;
    static std::map<std::string, Charts> songData;

    // The rating shown for a chart. Tests and the difficulty estimate set it.
    static std::function<std::string(const json::Value&)> rateChart;

    std::shared_ptr<FlxText> scoreText;
    std::shared_ptr<FlxText> comboText;
    std::shared_ptr<FlxText> diffText;
    std::shared_ptr<FlxText> diffCalcText;
    std::shared_ptr<FlxText> previewtext;
    int lerpScore = 0;
    int intendedScore = 0;
    std::string combo;
    std::shared_ptr<FlxTypedGroup<Alphabet>> grpSongs;
    std::vector<std::shared_ptr<HealthIcon>> iconArray;

    void create() override;
    void update(double elapsed) override;
    std::shared_ptr<FlxState> freshInstance() const override;

    void changeSelection(int change = 0);
    void changeDiff(int change = 0);
    static void loadDiff(int diff, const std::string& songKey, const std::string& songName, Charts& charts);
    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& songList, int weekNum,
                 const std::vector<std::string>& songCharacters = {"dad"});

    // The list file's rows and every StepMania folder, as create builds them.
    static void discoverSongs();
    static std::string songKey(const std::string& songName);
    // Starts the selected song at the selected difficulty; false when it stays on the menu.
    bool startSong();

private:
    static void discoverStepMania();
    void showScoreAndRating();
    void playSelectedMusic();
};
