#pragma once
#include <memory>
#include <vector>

#include "core/Json.h"

class Note;

// A chart's note entries made into notes: each head followed by its hold pieces, one piece per whole
// step of its sustain, then all of them in strum order (equal times keep chart order). The play screen,
// the chart preview and the editor build their notes here.
//
// A hold never runs past the song's end, and its pieces are never closer than a step at the fastest
// tempo a song can play, so a damaged chart cannot ask for more pieces than its song has room for.
class ChartNotes {
public:
    using NotePtr = std::shared_ptr<Note>;

    // A step shorter than this (a tempo above 1000 beats a minute) is more than any song plays.
    static constexpr double kShortestStepMs = 15;
    // The song's end when it is not known (no music): no song we play is longer.
    static constexpr double kLongestSongMs = 60 * 60 * 1000;

    struct Options {
        // Added to every entry's time; a time that comes out below 0 is 0.
        double offsetMs = 0;
        // The length of a step in ms, the spacing of hold pieces.
        double stepMs = 0;
        // Where the song ends, in ms; 0 or less when it is not known.
        double songEndMs = 0;
        // The opponent's notes too; without them only the player's side is made.
        bool opponent = true;
        // As the chart editor makes them: its one note atlas on both sides, and each head keeps its
        // entry's own time (rounded) as its base.
        bool charter = false;
    };

    // Heads get their sustain, alternative flag and side; pieces their head, place in the hold and side;
    // the player's notes move to the right half of the screen.
    static std::vector<NotePtr> build(const json::Value& song, const Options& options);
    // Has a worker make the memory of about the chart's notes (a piece every stepMs of a hold) ready,
    // for a caller with other work to do before it builds them: writing tens of megabytes for the
    // first time costs more than building the notes in it. What build leaves unused goes back.
    static void prepare(const json::Value& song, double stepMs);
};
