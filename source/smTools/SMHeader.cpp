/*
 * Parses StepMania header fields and turns the tempo list into timing data. The constructor reads
 * each piece into its matching field first and calls getBPM in rebuild mode last, because the
 * rebuild needs both BPMS and OFFSET, whichever order they came in. BPMS stays as text:
 * tempoEntries parses it afresh for each query, so lookups follow the field's current value, while
 * changeEvents and the usable flag change only on a rebuild.
 */
#include "smTools/SMHeader.h"

#include <cmath>

#include "HelperFunctions.h"
#include "TimingStruct.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"

namespace smTools {

SMHeader::SMHeader(std::vector<std::string> headerData) : _header(std::move(headerData)) {
    for (const std::string& piece : _header)
        readHeaderLine(piece);
    TRACE(BPMS);
    MUSIC = strings::replace(MUSIC, " ", "_");
    changeEvents = {};
    getBPM(0, true);
}

// The key runs from the first '#' to the ':', and the value from the first ':' to the next ':' or
// ';', so "#BPMS:0=120,8=90;" stores "0=120,8=90" in BPMS. Text without '#' or with an unlisted
// key is ignored, a key without a colon stores an empty value, and a repeated key overwrites the
// earlier one.
void SMHeader::readHeaderLine(const std::string& line) {
    const size_t hash = line.find('#');
    if (hash == std::string::npos) return;
    std::string key = line.substr(hash + 1);
    key = key.substr(0, key.find('#'));
    key = key.substr(0, key.find(':'));

    std::string value;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        value = line.substr(colon + 1);
        value = value.substr(0, value.find(':'));
        value = value.substr(0, value.find(';'));
    }

    std::string* field = nullptr;
    if (key == "TITLE")
        field = &TITLE;
    else if (key == "SUBTITLE")
        field = &SUBTITLE;
    else if (key == "ARTIST")
        field = &ARTIST;
    else if (key == "GENRE")
        field = &GENRE;
    else if (key == "CREDIT")
        field = &CREDIT;
    else if (key == "MUSIC")
        field = &MUSIC;
    else if (key == "BANNER")
        field = &BANNER;
    else if (key == "BACKGROUND")
        field = &BACKGROUND;
    else if (key == "CDTITLE")
        field = &CDTITLE;
    else if (key == "OFFSET")
        field = &OFFSET;
    else if (key == "BPMS")
        field = &BPMS;
    if (field) *field = value;
}

std::vector<SMHeader::TempoEntry> SMHeader::tempoEntries() const {
    std::vector<TempoEntry> entries;
    for (const std::string& entry : strings::split(BPMS, ",")) {
        if (strings::trim(entry).empty()) continue;
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // The NaN pair keeps the entry's place in the list and makes a rebuild mark the list
            // as unusable.
            entries.push_back({std::nan(""), std::nan("")});
            continue;
        }
        entries.push_back({parseFloat(std::string_view(entry).substr(0, equals)),
                           parseFloat(std::string_view(entry).substr(equals + 1))});
    }
    return entries;
}

double SMHeader::offsetSeconds() const {
    const double offset = parseFloat(OFFSET);
    return std::isfinite(offset) ? offset : 0;
}

double SMHeader::getBPM(double beat, bool printStuff) {
    const std::vector<TempoEntry> entries = tempoEntries();
    if (!printStuff) {
        double bpm = 0;
        bool first = true;
        for (const TempoEntry& entry : entries) {
            if (!std::isfinite(entry.beat) || !std::isfinite(entry.bpm) || entry.bpm <= 0) continue;
            // The last usable entry in list order at or before the beat wins, and the first one
            // also covers earlier beats. With "0=120,16=150", beat 8 gives 120, beat 16 gives 150
            // and beat -4 gives 120.
            if (first || entry.beat <= beat) bpm = entry.bpm;
            first = false;
        }
        return bpm;
    }

    changeEvents = {};
    tempoUsable = !entries.empty();
    for (const TempoEntry& entry : entries) {
        if (!std::isfinite(entry.beat) || !std::isfinite(entry.bpm)) {
            // One unreadable entry makes the whole list unusable, yet the readable ones still
            // become events.
            tempoUsable = false;
            continue;
        }
        // A tempo of 0 or below cannot time anything; the rest of the list still can.
        if (entry.bpm <= 0) {
            TRACE("skipped the tempo " + formatNumber(entry.bpm) + " at beat " + formatNumber(entry.beat) +
                  " in BPMS: not a positive tempo");
            continue;
        }
        changeEvents.emplace_back(formatNumber(HelperFunctions::truncateFloat(entry.beat, 0)) + "SM",
                                  entry.beat, entry.bpm, "BPM Change");
    }
    if (!OFFSET.empty() && std::isnan(parseFloat(OFFSET))) TRACE("OFFSET is not a number; using 0");
    // Beat 0 of the file is OFFSET seconds into the music.
    TimingStruct::buildFromEvents(changeEvents, -offsetSeconds());
    TRACE(formatNumber(static_cast<int64_t>(changeEvents.size())) + " - BPM CHANGES");
    return 0;
}

// The index counts skipped tempos and unreadable entries too, so it need not match a position in
// changeEvents, and an unreadable entry can give NaN.
double SMHeader::getBeatFromBPMIndex(int index) const {
    const std::vector<TempoEntry> entries = tempoEntries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
    return entries[static_cast<size_t>(index)].beat;
}

} // namespace smTools
