#pragma once
#include "core/Json.h"

// A lasting way back to one note entry of the edited chart. The chart is a JSON tree whose arrays move
// when they grow, so the editor never keeps a pointer into it: it keeps the section and the place in
// that section as a hint, and the entry's time and lane as the entry's identity (the same rule by which
// the editor matches a drawn note to its entry).
struct NoteEntryRef {
    int section = -1;
    int index = -1;
    double time = 0;
    double lane = 0;

    bool empty() const { return section < 0; }
    void clear() { *this = NoteEntryRef{}; }

    // The entry itself, or null when the chart no longer holds it. Valid until the chart changes: look it
    // up again after any edit.
    json::Value* resolve(json::Value& song);
    // Points the reference at an entry of the chart.
    static NoteEntryRef to(const json::Value& song, int section, int index);
};
