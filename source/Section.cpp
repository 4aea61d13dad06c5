/*
 * Turns a section made in code into the JSON object that a chart record holds in its "notes"
 * array, with the note arrays carried over unchanged.
 */
#include "Section.h"

int Section::COPYCAT = 0;

json::Value Section::toJson() const {
    json::Value object = json::Value::object();
    object["startTime"] = startTime;
    object["endTime"] = endTime;
    object["sectionNotes"] = json::Value::array();
    for (const json::Value& note : sectionNotes)
        object["sectionNotes"].push_back(note);
    object["changeBPM"] = changeBPM;
    object["bpm"] = bpm;
    object["lengthInSteps"] = lengthInSteps;
    object["typeOfSection"] = typeOfSection;
    object["mustHitSection"] = mustHitSection;
    return object;
}
