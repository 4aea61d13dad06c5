#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"
#include "core/Properties.h"

// One recorded key press.
class Ana {
public:
    Ana(double hitTime, std::optional<std::vector<double>> nearestNote, bool hit, std::string hitJudge,
        int key);

    // Song position in ms when the key went down.
    double hitTime = 0;
    // [strum time, lane, sustain length] of the note the press went to; none when there was none.
    std::optional<std::vector<double>> nearestNote;
    bool hit = false;
    std::string hitJudge = "miss";
    int key = 0; // lane 0 to 3

    json::Value toJson() const;
    static Ana fromJson(const json::Value& value);
};

// The key presses of one song.
class Analysis : public PropertyHolder {
public:
    std::vector<Ana> anaArray;

    // anaArray by name, each press a record of its fields; read-only.
    const PropertyTable& propertyTable() const override;

    json::Value toJson() const;
    // Anything that is not a recorded list reads as an empty one.
    static Analysis fromJson(const json::Value& value);
};

// One recorded play: its file name in the replays folder and the replay record.
class Replay : public PropertyHolder {
public:
    // The format version written into every file.
    static const std::string version;

    // "na" for the record of a song being played.
    explicit Replay(std::string path);

    // File name inside the replays folder, without a folder part; "na" when there is no file.
    std::string path;
    // The record: "timestamp", "noteSpeed", "replayGameVer", "songNotes", "sf", "sm", "ana",
    // "isDownscroll", "chartPath", "songDiff", "songName", "songJudgements", read by name.
    json::Value replay;

    // The recorded key presses of the record.
    Analysis analysis() const;

    // path and the record by name, read-only.
    const PropertyTable& propertyTable() const override;

    // A replay from the replays folder; a missing or damaged file logs and leaves the default record.
    static Replay LoadReplay(const std::string& path);
    void LoadFromJSON();
    // What a list of replays shows ("songName", "songDiff", "timestamp", "replayGameVer"), read from the
    // file without building its lists of notes and presses; the other members keep their defaults. A
    // missing, oversized or damaged file logs and gives the default record, as LoadReplay does.
    static Replay LoadSummary(const std::string& path);

    // Writes the played song (PlayState::SONG, PlayState::isSM) as a new file in the replays folder and
    // makes this object refer to it. `notes` holds [strum time, sustain length, lane, timing] entries.
    // A failed write logs and leaves `path` "na", with the record kept in memory.
    void SaveReplay(const std::vector<std::vector<double>>& notes, const std::vector<std::string>& judgements,
                    const Analysis& ana, int songDiff, const std::string& pathToSm);

    // "assets/replays/" under the working directory.
    static std::string folder();
    // Far above what any play writes (a 20,000-note chart makes about 4 MB); a larger file is refused
    // unread, with a log line.
    static constexpr uint64_t maxFileBytes = 16ull << 20;
    // A finished replay file: "<name>.brylReplay", not hidden (an unfinished write's temporary is).
    static bool isReplayFileName(const std::string& name);
    // Removes from the replays folder the temporaries that interrupted saves left (only the names a save
    // makes, and only ones untouched for a minute); gives how many went.
    static int removeStaleTemporaries();
    // The song name made fit for one path component: separators, control characters and ".." go.
    static std::string fileSongName(const std::string& song);
};
