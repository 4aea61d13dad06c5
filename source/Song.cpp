/*
 * Loads chart text into a JSON record, brings older records up to date and walks their notes.
 * Loading narrows step by step: loadFromJson finds and reads the file, loadFromJsonRAW cuts the
 * text after its last brace, and parseJSONshit parses it and takes out the inner "song" object,
 * with failures thrown as LoadError. conversionChecks then edits such a record in place and
 * depends on the tempo segments TimingStruct holds at that moment, so these must be set up first.
 */
#include "Song.h"

#include <cmath>

#include "Paths.h"
#include "TimingStruct.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "openfl/utils/Assets.h"
#include "sys/File.h"

Song::Song(std::string song, std::vector<Section> notes, double bpm)
    : song(std::move(song)), notes(std::move(notes)), bpm(bpm) {}

// Gives the bare record. parseJSONshit expects it inside an outer object under "song", so a caller
// that saves a chart has to add that wrapper.
json::Value Song::toJson() const {
    json::Value object = json::Value::object();
    object["song"] = song;
    object["notes"] = json::Value::array();
    for (const Section& section : notes)
        object["notes"].push_back(section.toJson());
    object["bpm"] = bpm;
    object["needsVoices"] = needsVoices;
    object["speed"] = speed;
    object["player1"] = player1;
    object["player2"] = player2;
    object["gfVersion"] = gfVersion;
    object["noteStyle"] = noteStyle;
    object["stage"] = stage;
    // Optional members are written only when set. An event list that is set but empty still writes
    // an empty array, which differs from leaving the key out.
    if (chartVersion) object["chartVersion"] = *chartVersion;
    if (eventObjects) {
        object["eventObjects"] = json::Value::array();
        for (const Event& event : *eventObjects)
            object["eventObjects"].push_back(event.toJson());
    }
    return object;
}

// Lower-casing comes before the comparisons, so "Philly Nice" becomes "philly-nice" and then
// "philly", whatever its capitals.
std::string Song::folderName(std::string_view songName) {
    std::string folder = strings::toLower(strings::replace(songName, " ", "-"));
    if (folder == "dad-battle") return "dadbattle";
    if (folder == "philly-nice") return "philly";
    return folder;
}

json::Value Song::loadFromJson(const std::string& jsonInput, const std::string& folder) {
    TRACE("loading " + Paths::songFolder(folder) + "/" + strings::toLower(jsonInput));

    const std::string id = Paths::chart(jsonInput, folder);
    const auto file = openfl::Assets::resolve(id);
    if (!file) throw LoadError("No chart at " + id);
    std::string error;
    auto text = sys::File::getContent(*file, &error);
    if (!text) throw LoadError("Could not read " + *file + ": " + error);
    return loadFromJsonRAW(strings::trim(*text));
}

json::Value Song::loadFromJsonRAW(std::string rawJson) {
    // Charts saved by hand or by old tools can carry filler after the object.
    const size_t end = rawJson.rfind('}');
    // Keeps the last brace itself: in {"song":{}}xx it sits at index 10, so 11 characters stay.
    // Without a brace nothing is left, and the parse fails with a LoadError.
    rawJson.resize(end == std::string::npos ? 0 : end + 1);
    return parseJSONshit(rawJson);
}

json::Value Song::parseJSONshit(std::string_view rawJson) {
    std::string error;
    auto parsed = json::parse(rawJson, &error);
    if (!parsed) throw LoadError("The chart is not valid JSON: " + error);
    json::Value& root = *parsed;
    if (!root.is_object() || !root.contains("song") || !root["song"].is_object())
        throw LoadError("The chart has no \"song\" object");

    // Only the inner object goes on; members beside "song" at the top level are dropped here.
    json::Value song = std::move(root["song"]);
    song["validScore"] = true;
    if (song.contains("notes") && song["notes"].is_array()) {
        for (json::Value& section : song["notes"]) {
            if (!section.is_object() || !section.contains("altAnim")) continue;
            const json::Value& alt = section["altAnim"];
            // A boolean counts as it is and a number counts when it is not 0; null, text and other
            // kinds count as off.
            const bool on = alt.is_boolean() ? alt.get<bool>() : (alt.is_number() && alt.get<double>() != 0);
            if (on) section["p1AltAnim"] = alt;
        }
    }
    return song;
}

json::Value& Song::conversionChecks(json::Value& song) {
    if (!song.is_object()) {
        TRACE("conversion stuff skipped: the chart is not an object");
        return song;
    }
    // The chart's tempo (0 when absent); nothing once a section changed to an absent one, which then
    // differs from every tempo.
    std::optional<double> currentBpm = json::getNumber(song, "bpm");
    const bool hasSections = json::get(song, "notes").is_array();
    const size_t sectionCount = hasSections ? song["notes"].size() : 0;
    const json::Value& nameValue = json::get(song, "song");
    TRACE("conversion stuff " +
          (nameValue.is_string() ? nameValue.get<std::string>() : json::write(nameValue)) + " " +
          formatNumber(static_cast<int64_t>(sectionCount)));

    // The opening event carries the chart's own tempo at beat 0, so a chart without events still
    // states where its tempo starts.
    if (!json::has(song, "eventObjects"))
        song["eventObjects"] = json::Value::array({Event("Init BPM", 0, *currentBpm, "BPM Change").toJson()});

    // Each event passes through Event and back, which gives all of them the same form. The result
    // is built apart because the loop still reads the old array; a value that is not an array ends
    // up as an empty one.
    json::Value events = json::Value::array();
    if (song["eventObjects"].is_array())
        for (const json::Value& event : song["eventObjects"])
            events.push_back(Event::fromJson(event).toJson());
    song["eventObjects"] = std::move(events);

    if (!hasSections) return song;

    int currentIndex = 0;
    for (json::Value& section : song["notes"]) {
        // Sections are counted as four beats each, so the one at index 3 starts at beat 12.
        const double beat = 4.0 * currentIndex;
        const TimingStruct* timing = TimingStruct::getTimingAtBeat(beat);
        if (!timing) continue;

        const double eventBeat = (beat - timing->startBeat) + timing->startBeat;
        // A section changing to an absent or unusable tempo still makes its event, as every reader of the
        // chart counts it; segment building and the clock pass over tempi that are not positive.
        if (json::getBool(section, "changeBPM")) {
            const auto sectionBpm = json::asNumber(json::get(section, "bpm"));
            // Only a real change makes an event. In a chart at 100, flagged sections of 100, 120,
            // 120 and 100 add two events: one for the first 120 and one for the return to 100.
            if (!sectionBpm || !currentBpm || *sectionBpm != *currentBpm) {
                TRACE("converting changebpm for section " + formatNumber(currentIndex));
                currentBpm = sectionBpm;
                song["eventObjects"].push_back(Event("GRB BPM Change " + formatNumber(currentIndex),
                                                     eventBeat, sectionBpm.value_or(0), "BPM Change")
                                                   .toJson());
            }
        }

        if (section.is_object() && section.contains("sectionNotes") && section["sectionNotes"].is_array()) {
            for (json::Value& note : section["sectionNotes"]) {
                if (!note.is_array()) continue;
                // Short notes are filled up to four items, the last being false: [500, 2] becomes
                // [500, 2, null, false]. Longer notes keep their items, except that a null fourth
                // one turns false.
                if (note.size() < 4) {
                    while (note.size() < 4)
                        note.push_back(nullptr);
                    note[3] = false;
                } else if (note[3].is_null()) {
                    note[3] = false;
                }
            }
        }
        ++currentIndex;
    }
    return song;
}

void Song::forEachNote(const json::Value& song, const NoteVisitor& visit) {
    const json::Value& sections = json::get(song, "notes");
    if (!sections.is_array()) return;
    for (const json::Value& section : sections) {
        const json::Value& entries = json::get(section, "sectionNotes");
        if (!entries.is_array()) continue;
        const bool mustHit = json::getBool(section, "mustHitSection");
        for (const json::Value& entry : entries) {
            // The size is checked before the first two items are read.
            if (!entry.is_array() || entry.size() < 2) continue;
            const auto time = json::asNumber(entry[0]);
            const auto lane = json::asNumber(entry[1]);
            // Time and lane are passed on as stored, without rounding or range checks, so a
            // visitor that uses the lane as an index has to convert and check it.
            if (time && lane) visit(entry, *time, *lane, mustHit);
        }
    }
}
