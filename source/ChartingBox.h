#pragma once
#include <memory>

#include "NoteEntryRef.h"
#include "flixel/FlxSprite.h"

class Note;

// The marker over a selected note in the chart editor.
class ChartingBox : public FlxSprite {
public:
    ChartingBox(double x, double y, std::shared_ptr<Note> note);

    std::shared_ptr<Note> connectedNote;
    NoteEntryRef connectedNoteData;
};
