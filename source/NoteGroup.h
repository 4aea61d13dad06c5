#pragma once
#include "Note.h"
#include "flixel/group/FlxGroup.h"

// The play screen's notes. Drawn side by side: the opponent's notes, then the player's. Each side has
// its own atlas and the two never overlap, so a dense chart draws in a couple of batches instead of one
// per alternation.
class NoteGroup : public FlxTypedGroup<Note> {
public:
    void draw() override;
};
