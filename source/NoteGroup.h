#pragma once
#include <functional>
#include <vector>

#include "Note.h"
#include "flixel/group/FlxGroup.h"

// The play screen's notes. Drawn side by side: the opponent's notes, then the player's. Each side has
// its own atlas and the two never overlap, so a dense chart draws in a couple of batches instead of one
// per alternation.
//
// A chart's notes all join the group when the song is built, but most of them are far ahead: hidden,
// inactive and untouched until they come near. Those sit in a run of slots at the front, latest first,
// that the frame's walks pass by, so a frame costs what the notes near the receptors cost. `wake` moves
// the boundary as the song goes on; the woken note joins the front of the walked slots, where a note
// farthest from its receptor stands after the beat's sort anyway.
class NoteGroup : public FlxTypedGroup<Note> {
public:
    using NotePtr = std::shared_ptr<Note>;

    using CameraChoice = std::function<const CameraList&(const Note&)>;
    // Adds notes, given in ascending strum time, as dormant: inactive and hidden until woken. When given,
    // camerasOf names each note's cameras on the way.
    void addDormant(const std::vector<NotePtr>& ascending, const CameraChoice& camerasOf = nullptr);
    // Every dormant note whose strum time minus `songPosition` is below `ahead` ms joins the walked slots.
    void wake(double songPosition, double ahead);
    // How far ahead, in ms, notes must wake to be in place before they come into a view this many pixels
    // high at this scroll speed: the time a note takes to cross it (0.45 px per ms at speed 1) with room
    // for a note at each end, and never less than `least`. A near-standing speed counts as slow, not
    // still, so the dormant notes stay dormant.
    static double wakeAheadMs(double viewHeight, double scrollSpeed, double least);
    // The notes from this slot on are walked from now on (a script took one of them over).
    void wakeFrom(size_t slot) {
        if (slot < dormant) dormant = slot;
    }
    // The first walked slot; the ones before it hold dormant notes (or are empty).
    size_t firstAwake() const { return dormant; }

    // Sorts the walked slots; the dormant ones keep their order.
    void sortAwake(const std::function<int(int, const NotePtr&, const NotePtr&)>& fn);

    void update(double elapsed) override;
    void draw() override;

protected:
    void slotFilled(size_t slot) override;
    void slotEmptied(size_t slot, bool spliced) override;
    void reordered() override { dormant = 0; }

private:
    size_t dormant = 0;
    // Reused by draw, so a frame allocates nothing.
    std::vector<Note*> playerScratch;
};
