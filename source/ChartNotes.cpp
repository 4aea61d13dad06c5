#include "ChartNotes.h"

#include <algorithm>
#include <cmath>

#include "Note.h"
#include "Song.h"
#include "core/ChunkArena.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"

namespace {

size_t countEntries(const json::Value& song) {
    size_t entries = 0;
    if (const json::Value& sections = json::get(song, "notes"); sections.is_array())
        for (const json::Value& section : sections)
            if (const json::Value& list = json::get(section, "sectionNotes"); list.is_array())
                entries += list.size();
    return entries;
}

} // namespace

void ChartNotes::prepare(const json::Value& song, double stepMs) {
    const size_t heads = countEntries(song);
    size_t pieces = 0;
    if (std::isfinite(stepMs) && stepMs > 0)
        Song::forEachNote(song, [&](const json::Value& entry, double, double, bool) {
            const double sustain = entry.size() > 2 ? json::asNumber(entry[2]).value_or(0) : 0;
            // Long holds are rare: a few pieces each at most are made ready, the rest as they come.
            if (sustain > 0)
                pieces += static_cast<size_t>(std::clamp(std::floor(sustain / stepMs), 0.0, 8.0));
        });
    // A note and its shared count, in one block.
    constexpr size_t noteBytes = sizeof(Note) + 2 * sizeof(void*);
    core::ChunkArena::ofThisThread().prepare((heads + std::min(pieces, heads)) * noteBytes);
}

std::vector<ChartNotes::NotePtr> ChartNotes::build(const json::Value& song, const Options& options) {
    std::vector<NotePtr> notes;
    // The notes are sorted by lists of their times, taken as each note is made: each is read once, rather
    // than at every comparison. A chart's heads mostly come in order already and each hold's pieces follow
    // one another, so the heads and the pieces are listed apart, put in order apart (a check, a sort of
    // the fewer pieces) and then merged.
    struct Key {
        double time;
        size_t index;
    };
    std::vector<Key> heads, pieces;
    // Room for a head per entry up front: growing lists of tens of thousands copy and touch fresh memory.
    const size_t entries = countEntries(song);
    notes.reserve(entries);
    heads.reserve(entries);
    const auto keep = [&](NotePtr note, bool piece) {
        (piece ? pieces : heads).push_back({note->strumTime, notes.size()});
        notes.push_back(std::move(note));
    };
    const double songEnd = options.songEndMs > 0 ? options.songEndMs : kLongestSongMs;
    // Pieces are never closer than the fastest tempo's step; a step that is no length makes none.
    const bool stepUsable = std::isfinite(options.stepMs) && options.stepMs > 0;
    const double step = stepUsable ? std::max(options.stepMs, kShortestStepMs) : 0;
    const double halfWidth = FlxG::width / 2.0;
    int skipped = 0, cut = 0, spaced = 0;
    // One read of the settings for the whole chart.
    const Note::SongSettings settings = Note::SongSettings::read();

    Song::forEachNote(song, [&](const json::Value& entry, double chartTime, double rawLane, bool mustHit) {
        if (!std::isfinite(chartTime)) {
            ++skipped;
            return;
        }
        const double strumTime = std::max(0.0, chartTime + options.offsetMs);
        const int lane = toInt32Safe(std::fmod(rawLane, 4));
        // Lanes 4-7 belong to the side the section does not name.
        const bool gottaHit = rawLane > 3 ? !mustHit : mustHit;
        if (!gottaHit && !options.opponent) return;
        const int skin = gottaHit ? 0 : 1;

        NotePtr previous = notes.empty() ? nullptr : notes.back();
        auto head = std::allocate_shared<Note>(core::ChunkAllocator<Note>(), settings, strumTime, lane,
                                               previous, false, options.charter, false, skin);
        if (options.charter) head->baseStrum = std::floor(chartTime + 0.5);
        double sustain = entry.size() > 2 ? json::asNumber(entry[2]).value_or(0) : 0;
        if (sustain > 0 && !(strumTime + sustain <= songEnd)) {
            sustain = std::max(0.0, songEnd - strumTime);
            ++cut;
        }
        head->sustainLength = sustain;
        head->scrollFactor.set(0, 0);
        keep(head, false);
        head->isAlt = entry.size() > 3 && entry[3].is_boolean() && entry[3].get<bool>();
        head->isParent = stepUsable && sustain / options.stepMs > 0;

        const int pieces = head->isParent ? toInt32Safe(std::floor(sustain / step)) : 0;
        if (pieces > 0 && step != options.stepMs) ++spaced;
        if (pieces > 0) head->children.reserve(static_cast<size_t>(pieces));
        for (int k = 0; k < pieces; ++k) {
            previous = notes.back();
            auto piece = std::allocate_shared<Note>(core::ChunkAllocator<Note>(), settings,
                                                    strumTime + step * k + step, lane, previous, true,
                                                    options.charter, false, skin);
            piece->scrollFactor.set(0, 0);
            keep(piece, true);
            piece->isAlt = head->isAlt;
            piece->mustPress = gottaHit;
            if (piece->mustPress) piece->x += halfWidth;
            piece->parent = head;
            head->children.push_back(piece);
            piece->spotInLine = k;
        }
        head->mustPress = gottaHit;
        if (head->mustPress) head->x += halfWidth;
    });

    if (skipped > 0) TRACE("Skipped " + formatNumber(skipped) + " chart notes whose time is no number");
    if (cut > 0)
        TRACE("Cut " + formatNumber(cut) + " holds at the song's end (" + formatNumber(songEnd) + " ms)");
    if (spaced > 0)
        TRACE("The chart's tempo is faster than a song can play: " + formatNumber(spaced) +
              " holds have a piece every " + formatNumber(kShortestStepMs) + " ms");

    // Equal times keep their build order: ties go by the place in it.
    const auto earlier = [](const Key& a, const Key& b) {
        return a.time < b.time || (a.time == b.time && a.index < b.index);
    };
    for (std::vector<Key>* part : {&heads, &pieces})
        if (!std::is_sorted(part->begin(), part->end(), earlier))
            std::sort(part->begin(), part->end(), earlier);
    std::vector<Key> keys(notes.size());
    std::merge(heads.begin(), heads.end(), pieces.begin(), pieces.end(), keys.begin(), earlier);
    bool inOrder = true;
    for (size_t i = 0; inOrder && i < keys.size(); ++i)
        inOrder = keys[i].index == i;
    // What was made ready and not used goes back.
    core::ChunkArena::ofThisThread().dropPrepared();
    if (inOrder) return notes;
    std::vector<NotePtr> sorted;
    sorted.reserve(notes.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(notes[k.index]));
    return sorted;
}
