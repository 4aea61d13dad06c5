/*
 * Turns the lines of an sm chart into measures and writes them out as the game's song JSON. read
 * checks the file stage by stage; the first failure shows an alert, clears isValid and the
 * measures, and stops. Tempo segments live in the shared TimingStruct list, which reading a file
 * replaces, so convertToGRB has to run before another file is read, or its note times would follow
 * the other file's tempi. An invalid file still converts, to a song built from no sections.
 */
#include "smTools/SMFile.h"

#include <cmath>

#include "Section.h"
#include "Song.h"
#include "TimingStruct.h"
#include "core/Json.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "lime/app/Application.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

namespace smTools {
namespace {

// Counts matches that do not overlap. part must not be empty, as the search would then never
// advance.
size_t countOf(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Beats before the first segment are timed by running the first segment backwards.
double msAtBeat(double beat) {
    const TimingStruct* seg = TimingStruct::getTimingAtBeat(beat);
    if (!seg && !TimingStruct::AllTimings.empty()) seg = &TimingStruct::AllTimings.front();
    if (!seg) return 0;
    // Beats over beats per second gives seconds, to which the segment's start in seconds is added.
    // With 120 bpm from beat 0 at time 0, beat 4 is 4 / 2 = 2 s, so 2000 ms. With a first segment
    // starting at beat 4 and 2 s, beat 2 is -2 / 2 + 2 = 1 s, so 1000 ms.
    return ((beat - seg->startBeat) / (seg->bpm / 60) + seg->startTime) * 1000;
}

} // namespace

std::optional<std::string> SMFile::pathOf(std::string_view folder, std::string_view fileName) {
    // Both parts are checked before they are joined, so a name that isSafeName refuses never
    // becomes part of a path.
    if (!sys::FileSystem::isSafeName(folder) || !sys::FileSystem::isSafeName(fileName)) return std::nullopt;
    return "assets/sm/" + std::string(folder) + "/" + std::string(fileName);
}

std::optional<std::string> SMFile::convertedPathOf(std::string_view folder) {
    return pathOf(folder, "converted.json");
}

SMFile SMFile::loadFile(const std::string& path) {
    std::string error;
    const auto text = sys::File::getContent(path, &error);
    if (!text) {
        // Reading a file replaces the tempo segments, also when it fails.
        TimingStruct::clearTimings();
        // Built without reading anything, so the only alert shown is the one about the unreadable
        // file.
        SMFile file{Unread{}};
        file.failToLoad("Could not read " + path + ": " + error);
        return file;
    }
    return SMFile(strings::split(*text, "\n"));
}

SMFile::SMFile(std::vector<std::string> data) : _fileData(std::move(data)) {
    // An exception from parsing becomes an ordinary failed load: the object is still constructed,
    // and callers look at isValid.
    try {
        read();
    } catch (const std::exception& e) {
        measures.clear();
        failToLoad(e.what());
    }
}

void SMFile::fail(const std::string& message) {
    // Shows the song's title, so this suits failures found after the header has been parsed;
    // failToLoad does not depend on the header.
    lime::Application::current().window.alert(message, "SM File loading (" + header.TITLE + ")");
    isValid = false;
    measures.clear();
}

void SMFile::failToLoad(const std::string& reason) {
    lime::Application::current().window.alert("Failure to load file.\n" + reason, "SM File loading");
    isValid = false;
    measures.clear();
}

void SMFile::read() {
    isValid = true;
    isDouble = false;
    // This file's segments replace the last file's, so a file that fails before its header leaves none.
    TimingStruct::clearTimings();
    if (_fileData.empty()) {
        failToLoad("The file is empty or could not be read.");
        return;
    }

    // The header runs up to the line before the first "//" line (searched from the second line on).
    size_t k = 0;
    std::string headerText;
    while (k + 1 < _fileData.size() && !strings::contains(_fileData[k + 1], "//")) {
        // Lines are joined without a break, so a property spread over several lines is whole again
        // before the split at ";".
        headerText += _fileData[k];
        ++k;
    }
    // The loop also stops when the lines run out; only then is there no line left at k + 1.
    if (k + 1 >= _fileData.size()) {
        failToLoad("No \"//\" line ends the header, so the chart cannot be found.");
        return;
    }

    // k now stays fixed as the base for the chart's lines. If "//" is at index 10, k is 9, the
    // type line is at 12, the radar values are at 15 and the first row is at 16.
    header = SMHeader(strings::split(headerText, ";"));

    size_t notesCount = 0;
    for (const std::string& line : _fileData)
        notesCount += countOf(line, "#NOTES");
    if (notesCount > 1) {
        fail("The chart must only have 1 difficulty, this one has " +
             formatNumber(static_cast<int64_t>(notesCount)));
        return;
    }
    // Looks for "ogg" anywhere in the name and in any case, so "Song.OGG" passes.
    if (!strings::contains(strings::toLower(header.MUSIC), "ogg")) {
        fail("The music MUST be an OGG File, make sure the sm file has the right music property.");
        return;
    }
    if (!sys::FileSystem::isSafeName(header.MUSIC)) {
        fail("The music must be a file in the song's own folder, make sure the sm file has the right music "
             "property.");
        return;
    }
    // The list was emptied at the start of read, so segments found here belong to this file.
    // Without one, msAtBeat would put every note at 0 ms.
    if (!header.tempoListUsable() || TimingStruct::AllTimings.empty()) {
        fail("The BPMS property must list the tempi as beat=bpm pairs with positive tempi, make sure the sm "
             "file has the right BPMS property.");
        return;
    }
    // The chart's head: the "//" line, #NOTES, type, description, difficulty, meter, radar values. The type
    // is checked as soon as its line is there, so a short chart of another type gets the type message.
    if (k + 3 >= _fileData.size()) {
        failToLoad("The file ends before its chart's type line.");
        return;
    }
    const std::string& typeLine = _fileData[k + 3];
    if (!strings::contains(typeLine, "dance-double:") && !strings::contains(typeLine, "dance-single")) {
        fail("The file you are loading is neither a Dance Double chart or a Dance Single chart");
        return;
    }
    // A complete head with nothing after it is a chart of no measures.
    if (k + 7 >= _fileData.size()) {
        failToLoad("The file ends before its chart's head is complete.");
        return;
    }

    isDouble = strings::contains(typeLine, "dance-double:");
    if (isDouble) TRACE("this is dance double");
    TRACE(_fileData[k + 7]);

    std::vector<std::string> rows;
    for (size_t i = k + 8; i < _fileData.size(); ++i) {
        const std::string& line = _fileData[i];
        // A line with either mark closes the measure and is not itself a row. Rows are stored only
        // when such a line arrives.
        if (strings::contains(line, ",") || strings::contains(line, ";")) {
            measures.emplace_back(std::move(rows));
            // A moved-from vector has no promised content, so it is set to empty before the next
            // measure.
            rows = {};
        } else {
            rows.push_back(line);
        }
    }
    TRACE(formatNumber(static_cast<int64_t>(measures.size())) + " Measures");
}

std::string SMFile::convertToGRB(const std::string& saveTo) {
    const int lanes = isDouble ? 8 : 4;
    // One open hold per lane, kept outside the measure loop so a hold can begin in one measure and
    // end in a later one.
    std::vector<std::optional<double>> holds(static_cast<size_t>(lanes));
    // Every section carries this first tempo; later changes reach the song through the header's
    // change events, and note times already include them.
    const double bpm = header.getBPM(0);

    std::vector<Section> sections;
    auto newSection = [&] {
        Section section(16);
        section.bpm = bpm;
        // Single charts belong wholly to the player's side; double charts start from the other
        // value.
        section.mustHitSection = !isDouble;
        return section;
    };

    if (isValid) {
        TRACE("Converting measures");
        size_t ignoredColumns = 0;
        for (size_t m = 0; m < measures.size(); ++m) {
            const std::vector<std::string>& rows = measures[m]._measure;
            Section current = newSection();
            // A measure spans 192 ticks (four beats) whatever its number of rows.
            const double tickStep = rows.empty() ? 0 : 192.0 / static_cast<double>(rows.size());
            for (size_t r = 0; r < rows.size(); ++r) {
                // With 16 rows the step is 12 ticks, so row 4 of measure 1 is at 4 * 12 + 192 =
                // 240 ticks, which is beat 5.
                const double tick = tickStep * static_cast<double>(r) + static_cast<double>(m) * 192;
                const double beat = tick / 48;
                if (std::fmod(beat, 4) == 0) {
                    sections.push_back(std::move(current));
                    current = newSection();
                }
                const double time = msAtBeat(beat);
                const std::string& row = rows[r];
                for (size_t col = 0; col < row.size(); ++col) {
                    const char c = row[col];
                    // Only digits go on, so mines, other letters and a trailing carriage return
                    // are passed over.
                    if (c == 'M' || c < '0' || c > '9') continue;
                    // Guards holds[col] below: a single chart has slots 0 to 3, so a digit in
                    // column 4 is counted and skipped.
                    if (col >= holds.size()) {
                        ++ignoredColumns;
                        continue;
                    }
                    const int lane = toInt32Safe(static_cast<double>(col));
                    std::optional<double>& hold = holds[col];
                    if (c == '1') {
                        current.sectionNotes.push_back(json::Value::array({time, lane, 0.0}));
                    } else if (c == '2' || c == '4') {
                        // Nothing is written yet, because the length is known only at the tail. A
                        // second head in the same lane replaces the first.
                        hold = time;
                    } else if (c == '3') {
                        if (!hold) {
                            TRACE("a hold end in column " + formatNumber(lane) + " at beat " +
                                  formatNumber(beat) + " has no hold head; skipped");
                            continue;
                        }
                        // The note starts at the head and lasts until the tail: a head at 1000 ms
                        // and a tail at 1500 ms give a start of 1000 and a length of 500. It goes
                        // into the section being filled when the tail is met.
                        current.sectionNotes.push_back(json::Value::array({*hold, lane, time - *hold}));
                        hold.reset();
                    }
                }
            }
            sections.push_back(std::move(current));
        }
        if (ignoredColumns > 0)
            TRACE("ignored " + formatNumber(static_cast<int64_t>(ignoredColumns)) + " notes past column " +
                  formatNumber(lanes));

        for (size_t i = 0; i < sections.size(); ++i) {
            const double start = msAtBeat(4.0 * static_cast<double>(i));
            sections[i].startTime = start;
            if (i > 0) sections[i - 1].endTime = start;
            // Each pass writes infinity here and the next pass replaces it with its own start, so
            // only the last section stays open-ended.
            sections[i].endTime = TimingStruct::infinity;
        }
    }

    // The title as it is: every path made from a song name goes through Paths::songFolder.
    Song song(header.TITLE, std::move(sections), bpm);
    song.player2 = "gf";
    song.gfVersion = "gf";
    song.noteStyle = "normal";
    song.stage = "stage";
    // Events are left out for a failed file, whose header may have been read before the failure.
    song.eventObjects = isValid ? header.changeEvents : std::vector<Event>{};

    json::Value record = song.toJson();
    // Set on the JSON after toJson, so the saved chart has these values whatever the song object
    // wrote.
    record["validScore"] = false;
    for (json::Value& section : record["notes"])
        section["altAnim"] = false;

    const std::string text =
        json::writeExact(json::Value{{"song", std::move(record)}}, json::Indent::text(" "));
    std::string error;
    // A failed write is only logged. The text is returned either way, so the result does not tell
    // the caller whether the file was saved.
    if (!sys::File::saveContentAtomic(saveTo, text, &error))
        TRACE("could not write the converted chart " + saveTo + ": " + error);
    return text;
}

} // namespace smTools
