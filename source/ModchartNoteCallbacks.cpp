#include "ModchartNoteCallbacks.h"

#include <cstdlib>
#include <string>

#include "Note.h"
#include "NoteGroup.h"
#include "PlayState.h"

namespace modchart {

namespace {

// The note group's member at the index, or null: the same as PlayState::scriptNote, in line, since a
// script may ask for every note several times a frame. The look-ups below go inside each callback for
// the same reason.
[[gnu::always_inline]] inline Note* noteAt(PlayState* ps, int index) {
    if (!ps || !ps->notes || index < 0) return nullptr;
    const auto& members = ps->notes->members;
    const auto i = static_cast<size_t>(index);
    if (i >= members.size()) return nullptr;
    // Scripts walk the notes in order, and the frame's drawing has pushed them out of the cache since
    // the last walk: fetch the next one while the interpreter gets to it.
    if (i + 2 < members.size())
        if (const Note* next = members[i + 2].get()) {
            __builtin_prefetch(next);
            __builtin_prefetch(&next->y);
            __builtin_prefetch(&next->modifiedByLua);
        }
    return members[i].get();
}

// Out of the getters' way: building the text would otherwise give each getter a heavy frame.
[[gnu::cold, gnu::noinline]] void refuseIndex(const char* callback, int id) {
    ModchartCallbacks::refuse(callback, "no rendered note at " + std::to_string(id));
}

// The note at the index, or null (logged once) when there is none.
[[gnu::always_inline]] inline Note* findNote(const char* callback, const CallbackArgs& a, int index) {
    const int id = a.whole(index);
    Note* note = noteAt(PlayState::instance, id);
    if (!note) refuseIndex(callback, id);
    return note;
}

// The same, placed as the pass would place it now when the pass has not.
[[gnu::always_inline]] inline Note* readNote(const char* callback, const CallbackArgs& a, int index) {
    Note* note = findNote(callback, a, index);
    // Only a note the pass skipped needs placing: most are placed, or the script's own.
    if (note && !note->active && !note->modifiedByLua) PlayState::instance->placeForScript(*note);
    return note;
}

// A note the script has already taken needs nothing more.
[[gnu::always_inline]] inline Note* takeOver(PlayState* ps, int index) {
    Note* note = noteAt(ps, index);
    return note && note->modifiedByLua && note->active ? note : ps->takeOverNote(index);
}

[[gnu::always_inline]] inline Note* takeNote(const char* callback, const CallbackArgs& a, int index) {
    const int id = a.whole(index);
    Note* note = takeOver(PlayState::instance, id);
    if (!note) refuseIndex(callback, id);
    return note;
}

[[gnu::cold, gnu::noinline]] int noNoteToMove(const CallbackArgs& a, int id) {
    a.fail("error! you cannot set a rendered notes position when it doesnt exist! ID: " + std::to_string(id));
    return 0;
}

} // namespace

int setStrumlineY(ModchartState&, const CallbackArgs& a) {
    PlayState* ps = PlayState::instance;
    if (ps && ps->strumLine)
        ps->strumLine->y = a.number(1);
    else
        ModchartCallbacks::refuse("setStrumlineY", "no strum line");
    return 0;
}

int getRenderedNotes(ModchartState&, const CallbackArgs& a) {
    PlayState* ps = PlayState::instance;
    return a.returnNumber(ps && ps->notes ? static_cast<double>(ps->notes->length()) : 0);
}

int anyNotes(ModchartState&, const CallbackArgs& a) {
    PlayState* ps = PlayState::instance;
    return a.returnBool(ps && ps->notes && !ps->notes->members.empty());
}

int getRenderedNoteX(ModchartState&, const CallbackArgs& a) {
    Note* n = readNote("getRenderedNoteX", a, 1);
    return n ? a.returnNumber(n->x) : 0;
}

int getRenderedNoteY(ModchartState&, const CallbackArgs& a) {
    Note* n = readNote("getRenderedNoteY", a, 1);
    return n ? a.returnNumber(n->y) : 0;
}

int getRenderedNoteType(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("getRenderedNoteType", a, 1);
    if (!n) return 0;
    return a.returnNumber(n->noteData);
}

int isSustain(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("isSustain", a, 1);
    if (!n) return 0;
    return a.returnBool(n->isSustainNote);
}

int isParentSustain(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("isParentSustain", a, 1);
    if (!n) return 0;
    return a.returnBool(n->prevNote ? n->prevNote->isSustainNote : n->isSustainNote);
}

int getRenderedNoteParentX(ModchartState&, const CallbackArgs& a) {
    Note* n = readNote("getRenderedNoteParentX", a, 1);
    if (!n) return 0;
    Note* prev = n->prevNote ? n->prevNote.get() : n;
    PlayState::instance->placeForScript(*prev);
    return a.returnNumber(prev->x);
}

int getRenderedNoteParentY(ModchartState&, const CallbackArgs& a) {
    Note* n = readNote("getRenderedNoteParentY", a, 1);
    if (!n) return 0;
    Note* prev = n->prevNote ? n->prevNote.get() : n;
    PlayState::instance->placeForScript(*prev);
    return a.returnNumber(prev->y);
}

int getRenderedNoteHit(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("getRenderedNoteHit", a, 1);
    if (!n) return 0;
    return a.returnBool(n->mustPress);
}

int getRenderedNoteCalcX(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("getRenderedNoteCalcX", a, 1);
    if (!n) return 0;
    // The player's row for the player's notes, else the whole row of both sides, by lane.
    const auto& row = n->mustPress ? PlayState::playerStrums : PlayState::strumLineNotes;
    const size_t lane = static_cast<size_t>(std::abs(n->noteData));
    if (!row || lane >= row->members.size() || !row->members[lane]) {
        ModchartCallbacks::refuse("getRenderedNoteCalcX", "no strum arrow in lane " + std::to_string(lane));
        return 0;
    }
    return a.returnNumber(row->members[lane]->x);
}

int getRenderedNoteStrumtime(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("getRenderedNoteStrumtime", a, 1);
    if (!n) return 0;
    return a.returnNumber(n->strumTime);
}

int getRenderedNoteScaleX(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("getRenderedNoteScaleX", a, 1);
    if (!n) return 0;
    return a.returnNumber(n->scale.x);
}

int getRenderedNoteWidth(ModchartState&, const CallbackArgs& a) {
    Note* n = findNote("getRenderedNoteWidth", a, 1);
    if (!n) return 0;
    return a.returnNumber(n->width);
}

int setRenderedNotePos(ModchartState&, const CallbackArgs& a) {
    PlayState* ps = PlayState::instance;
    const int id = a.whole(3);
    Note* n = takeOver(ps, id);
    if (!n) return noNoteToMove(a, id);
    n->x = a.number(1);
    n->y = a.number(2);
    return 0;
}

int setRenderedNoteAlpha(ModchartState&, const CallbackArgs& a) {
    if (Note* n = takeNote("setRenderedNoteAlpha", a, 2)) n->alpha = a.number(1);
    return 0;
}

int setRenderedNoteScale(ModchartState&, const CallbackArgs& a) {
    if (Note* n = takeNote("setRenderedNoteScale", a, 3)) n->setGraphicSize(a.whole(1), a.whole(2));
    return 0;
}

int setRenderedNoteAngle(ModchartState&, const CallbackArgs& a) {
    if (Note* n = takeNote("setRenderedNoteAngle", a, 2)) {
        // The note's own update turns it to modAngle + localAngle each frame: the script's angle goes there.
        n->angle = a.number(1);
        n->modAngle = n->angle - n->localAngle;
    }
    return 0;
}

std::span<const ModchartCallbacks::Row> noteRows() {
    using C = ModchartCallbacks;
    static constexpr C::Row rows[] = {
        C::row<setStrumlineY>("setStrumlineY"),
        C::row<getRenderedNotes>("getRenderedNotes"),
        C::row<getRenderedNoteX>("getRenderedNoteX"),
        C::row<getRenderedNoteY>("getRenderedNoteY"),
        C::row<getRenderedNoteType>("getRenderedNoteType"),
        C::row<isSustain>("isSustain"),
        C::row<isParentSustain>("isParentSustain"),
        C::row<getRenderedNoteParentX>("getRenderedNoteParentX"),
        C::row<getRenderedNoteParentY>("getRenderedNoteParentY"),
        C::row<getRenderedNoteHit>("getRenderedNoteHit"),
        C::row<getRenderedNoteCalcX>("getRenderedNoteCalcX"),
        C::row<anyNotes>("anyNotes"),
        C::row<getRenderedNoteStrumtime>("getRenderedNoteStrumtime"),
        C::row<getRenderedNoteScaleX>("getRenderedNoteScaleX"),
        C::row<setRenderedNotePos>("setRenderedNotePos"),
        C::row<setRenderedNoteAlpha>("setRenderedNoteAlpha"),
        C::row<setRenderedNoteScale>("setRenderedNoteScale"),
        C::row<getRenderedNoteWidth>("getRenderedNoteWidth"),
        C::row<setRenderedNoteAngle>("setRenderedNoteAngle"),
    };
    return rows;
}

} // namespace modchart
