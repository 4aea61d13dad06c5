#pragma once
#include "ModchartCallbacks.h"

// The script's look at the notes of the song screen and its hold on them. Note i is the note group's
// member i, notes still far ahead included: those read where the note pass would put them now. A setter
// takes the note over, and the pass leaves its placement to the script for the rest of its life.
namespace modchart {

int setStrumlineY(ModchartState& host, const CallbackArgs& args);
int getRenderedNotes(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteX(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteY(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteType(ModchartState& host, const CallbackArgs& args);
int isSustain(ModchartState& host, const CallbackArgs& args);
int isParentSustain(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteParentX(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteParentY(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteHit(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteCalcX(ModchartState& host, const CallbackArgs& args);
int anyNotes(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteStrumtime(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteScaleX(ModchartState& host, const CallbackArgs& args);
// Raises an error for an index with no note; the other setters log and do nothing.
int setRenderedNotePos(ModchartState& host, const CallbackArgs& args);
int setRenderedNoteAlpha(ModchartState& host, const CallbackArgs& args);
int setRenderedNoteScale(ModchartState& host, const CallbackArgs& args);
int getRenderedNoteWidth(ModchartState& host, const CallbackArgs& args);
int setRenderedNoteAngle(ModchartState& host, const CallbackArgs& args);

// The rows of setStrumlineY to setRenderedNoteAngle, in table order, their native functions made beside
// them: a script may call these for every note each frame.
std::span<const ModchartCallbacks::Row> noteRows();

} // namespace modchart
