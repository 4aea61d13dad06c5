#pragma once
#include <string>
#include <vector>

#include "Event.h"

namespace smTools {

// The header fields of a StepMania file, raw as written (MUSIC has its spaces turned into "_").
// Building one replaces the process-wide tempo segments with the file's own.
class SMHeader {
public:
    SMHeader() = default;
    explicit SMHeader(std::vector<std::string> headerData);

    std::vector<std::string> _header;

    std::string TITLE;
    std::string SUBTITLE;
    std::string ARTIST;
    std::string GENRE;
    std::string CREDIT;
    std::string MUSIC;
    std::string BANNER;
    std::string BACKGROUND;
    std::string CDTITLE;
    std::string OFFSET;
    std::string BPMS;

    // One "BPM Change" per usable tempo entry (a tempo of 0 or below is skipped with a log line).
    std::vector<Event> changeEvents;

    void readHeaderLine(const std::string& line);
    // printStuff false: the tempo in effect at the beat (0 when the list has no usable entry).
    // printStuff true: rebuilds the tempo segments and changeEvents, and gives 0.
    double getBPM(double beat, bool printStuff = false);
    // The beat of the index-th tempo entry; 0 when there is none.
    double getBeatFromBPMIndex(int index) const;

    // OFFSET in seconds; 0 when it is missing or not a number.
    double offsetSeconds() const;
    // Every tempo entry reads as beat=bpm with finite numbers, and there is at least one. Whether any
    // tempo is positive shows in the segments built.
    bool tempoListUsable() const { return tempoUsable; }

private:
    struct TempoEntry {
        double beat;
        double bpm;
    };
    // Blank entries (a trailing ",") are passed over; an unreadable one is kept as NaN.
    std::vector<TempoEntry> tempoEntries() const;

    bool tempoUsable = false;
};

} // namespace smTools
