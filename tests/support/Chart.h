#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/Json.h"

// Charts made in code, the way the game's chart files hold them (the record under the file's "song" key).
namespace test {

// A note entry: time in ms, lane (0-3 the side the section names, 4-7 the other), sustain in ms.
using NoteEntry = std::array<double, 3>;

// The section's entries as the chart file holds them.
inline json::Value entries(const std::vector<NoteEntry>& notes) {
    json::Value list = json::Value::array();
    for (const NoteEntry& n : notes)
        list.push_back(json::Value::array({n[0], n[1], n[2]}));
    return list;
}

// A section of 16 steps at 100 beats a minute.
inline json::Value section(bool mustHit, const std::vector<NoteEntry>& notes = {}) {
    return json::Value::object(
        {{"lengthInSteps", 16}, {"mustHitSection", mustHit}, {"sectionNotes", entries(notes)}, {"bpm", 100}});
}

// A chart over the tutorial's music: 100 beats a minute, speed 1, no voices, bf against dad on the default
// stage, not a valid score. Change any field afterwards.
inline json::Value chart(std::vector<json::Value> sections, const std::string& song = "Tutorial") {
    json::Value notes = json::Value::array();
    for (json::Value& s : sections)
        notes.push_back(std::move(s));
    return json::Value::object({{"song", song},
                                {"notes", std::move(notes)},
                                {"bpm", 100},
                                {"speed", 1},
                                {"needsVoices", false},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"stage", "stage"},
                                {"validScore", false}});
}

// An entry of the chart's "eventObjects"; a null position or value leaves that field out.
inline json::Value event(const std::string& type, json::Value position, json::Value value) {
    json::Value e = json::Value::object({{"name", type}, {"type", type}});
    if (!position.is_null()) e["position"] = std::move(position);
    if (!value.is_null()) e["value"] = std::move(value);
    return e;
}

} // namespace test
