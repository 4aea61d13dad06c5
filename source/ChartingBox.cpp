/*
 * Makes a translucent light blue 40 by 40 square over a note.
 */
#include "ChartingBox.h"

#include "ChartingState.h"
#include "Note.h"

ChartingBox::ChartingBox(double x, double y, std::shared_ptr<Note> note)
    : FlxSprite(x, y), connectedNote(std::move(note)) {
    ChartingState::makeSolid(*this, 40, 40, 0x66ADD8E6);
}
