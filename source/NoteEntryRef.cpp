/*
 * Keeps hold of one note entry while the chart's JSON arrays are rebuilt around it. The static
 * `to` copies an entry's time and lane next to its place; `resolve` later tries that place, then
 * the rest of the section, then the sections from the first on. A hit away from the stored place
 * is written back into the reference, so the next lookup starts there. The chart itself is not
 * changed by either.
 */
#include "NoteEntryRef.h"

namespace {

// Null when a level of the path is absent or of the wrong type. Each key is tested before it is
// indexed, so a search adds nothing to the tree.
json::Value* notesOf(json::Value& song, int section) {
    json::Value* sections = song.is_object() && song.contains("notes") ? &song["notes"] : nullptr;
    if (!sections || !sections->is_array() || section < 0 || section >= static_cast<int>(sections->size()))
        return nullptr;
    json::Value& s = (*sections)[static_cast<size_t>(section)];
    if (!s.is_object() || !s.contains("sectionNotes") || !s["sectionNotes"].is_array()) return nullptr;
    return &s["sectionNotes"];
}

// Exact equality works because `to` read both numbers through the same conversion. Values after
// the second are ignored, so changing them does not lose the entry.
bool matches(const json::Value& entry, double time, double lane) {
    if (!entry.is_array() || entry.size() < 2) return false;
    const auto t = json::asNumber(entry[0]);
    const auto l = json::asNumber(entry[1]);
    return t && l && *t == time && *l == lane;
}

} // namespace

json::Value* NoteEntryRef::resolve(json::Value& song) {
    if (empty()) return nullptr;
    if (json::Value* list = notesOf(song, section)) {
        if (index >= 0 && index < static_cast<int>(list->size()) &&
            matches((*list)[static_cast<size_t>(index)], time, lane))
            return &(*list)[static_cast<size_t>(index)];
        // The place is stale: with index 3 and an earlier entry removed, the note is now found at
        // 2. Of two entries with equal time and lane, the first wins.
        for (size_t i = 0; i < list->size(); ++i)
            if (matches((*list)[i], time, lane)) {
                index = static_cast<int>(i);
                return &(*list)[i];
            }
    }
    // The entry moved to another section (the sections were rebuilt): find it wherever it is now.
    const json::Value& sections = json::get(song, "notes");
    const int count = sections.is_array() ? static_cast<int>(sections.size()) : 0;
    for (int s = 0; s < count; ++s) {
        json::Value* list = notesOf(song, s);
        if (!list) continue;
        for (size_t i = 0; i < list->size(); ++i)
            if (matches((*list)[i], time, lane)) {
                section = s;
                index = static_cast<int>(i);
                return &(*list)[i];
            }
    }
    return nullptr;
}

NoteEntryRef NoteEntryRef::to(const json::Value& song, int section, int index) {
    NoteEntryRef ref;
    const json::Value& sections = json::get(song, "notes");
    if (!sections.is_array() || section < 0 || section >= static_cast<int>(sections.size())) return ref;
    const json::Value& list = json::get(sections[static_cast<size_t>(section)], "sectionNotes");
    if (!list.is_array() || index < 0 || index >= static_cast<int>(list.size())) return ref;
    const json::Value& entry = list[static_cast<size_t>(index)];
    if (!entry.is_array() || entry.size() < 2) return ref;
    const auto t = json::asNumber(entry[0]);
    const auto l = json::asNumber(entry[1]);
    // The fields are filled after the last check, so a failed call returns a wholly empty
    // reference, never half of one.
    if (!t || !l) return ref;
    ref.section = section;
    ref.index = index;
    ref.time = *t;
    ref.lane = *l;
    return ref;
}
