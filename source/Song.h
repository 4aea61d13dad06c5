#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Event.h"
#include "Section.h"
#include "core/Json.h"

// The chart record. A chart read from a file is kept as its JSON tree (the value of the file's "song"
// key), so members no reader names survive a read and a write unchanged; the fields below serve for
// records made in code.
class Song {
public:
    // A chart that cannot be found, read or parsed.
    class LoadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    Song(std::string song, std::vector<Section> notes, double bpm);

    std::string song;
    std::vector<Section> notes;
    double bpm = 0;
    bool needsVoices = true;
    double speed = 1;
    std::string player1 = "bf";
    std::string player2 = "dad";
    std::string gfVersion;
    std::string noteStyle;
    std::string stage;
    std::optional<std::string> chartVersion;
    std::optional<std::vector<Event>> eventObjects;

    json::Value toJson() const;

    // Reads the chart Paths::chart gives (data/<folder>/<chart name in lower case>.json, in the current
    // library or "shared" first while one is set). Throws LoadError.
    static json::Value loadFromJson(const std::string& jsonInput, const std::string& folder);
    // Chart text already in hand; anything after the last "}" is ignored. Throws LoadError.
    static json::Value loadFromJsonRAW(std::string rawJson);
    // Chart text ending in "}". Throws LoadError.
    static json::Value parseJSONshit(std::string_view rawJson);

    // Brings an older chart up to date in place, from the tempo segments in force now.
    static json::Value& conversionChecks(json::Value& song);

    // A song's folder: blanks to "-", lower case, and the two old folder names. Paths::songFolder makes it
    // a safe path component; use that for paths.
    static std::string folderName(std::string_view songName);
    // Visits every note entry of a chart record whose time and lane are numbers, in chart order, with its
    // section's "mustHitSection"; malformed entries and sections are skipped.
    using NoteVisitor = std::function<void(const json::Value& entry, double time, double lane, bool mustHit)>;
    static void forEachNote(const json::Value& song, const NoteVisitor& visit);
};
