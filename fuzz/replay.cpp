// Any file in the replays folder: loading it never crashes, and the browser's summary agrees with it. The
// loaded record is then written back twice: as it is, with the writer replays are saved with, and through
// SaveReplay from its pieces (song name, speed, chart path, notes, judgements, key presses). Each file must
// load again to the record that was written.
//
// The writer keeps 15 significant digits and writes a whole Float without its point, so a number of a
// foreign file may come back rounded or as an Int: numbers are compared as that writer prints them.
// Everything else (member names and order, strings, bools, nulls, nesting) must come back exactly.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Conductor.h"
#include "FuzzSupport.h"
#include "PlayState.h"
#include "Replay.h"
#include "core/Json.h"
#include "core/Numbers.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// The replays folder is read from under the working directory: each run works in the scratch folder and
// goes back afterwards, so relative paths given to libFuzzer keep their meaning.
class InScratch {
public:
    InScratch() : before_(fs::current_path()) { fs::current_path(fuzzing::scratch()); }
    ~InScratch() { fs::current_path(before_); }
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;

private:
    fs::path before_;
};

std::string printed(double d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", d + 0.0); // + 0.0: -0 and 0 print alike
    return buffer;
}

// Equal as the replay writer puts them in a file (see the note at the top).
bool sameWritten(const json::Value& a, const json::Value& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_number_integer() && b.is_number_integer()) return a == b;
        return printed(a.get<double>()) == printed(b.get<double>());
    }
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto bi = b.items().begin();
        for (const auto& [key, member] : a.items()) {
            if (key != bi.key() || !sameWritten(member, bi.value())) return false;
            ++bi;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameWritten(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

bool sameAna(const Ana& a, const Ana& b) {
    return a.hitTime == b.hitTime && a.nearestNote == b.nearestNote && a.hit == b.hit &&
           a.hitJudge == b.hitJudge && a.key == b.key;
}

// A record's note entries as SaveReplay takes them: lists of numbers, other entries left out.
std::vector<std::vector<double>> notesOf(const json::Value& record) {
    std::vector<std::vector<double>> notes;
    const json::Value& list = json::get(record, "songNotes");
    if (!list.is_array()) return notes;
    for (const json::Value& entry : list) {
        if (!entry.is_array()) continue;
        std::vector<double>& note = notes.emplace_back();
        for (const json::Value& n : entry)
            note.push_back(json::asNumber(n).value_or(0));
    }
    return notes;
}

std::vector<std::string> judgementsOf(const json::Value& record) {
    std::vector<std::string> judgements;
    const json::Value& list = json::get(record, "songJudgements");
    if (!list.is_array()) return judgements;
    for (const json::Value& j : list)
        if (j.is_string()) judgements.push_back(j.get<std::string>());
    return judgements;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SaveReplay reads settings from the save slot: keep it in the scratch folder too.
    ::setenv("MIREFANG_SAVE_DIR", fuzzing::scratch().c_str(), 1);
    fuzzing::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InScratch inScratch;
    std::error_code ec;
    fs::remove_all(fuzzing::scratch() / "assets", ec);
    fs::create_directories(fuzzing::scratch() / "assets/replays", ec);
    if (!sys::File::saveContent(Replay::folder() + "input.brylReplay", fuzzing::textOf(data, size))) return 0;

    const Replay loaded = Replay::LoadReplay("input.brylReplay");
    fuzzing::require(loaded.replay.is_object(), "a loaded record is not an object");
    const Analysis ana = loaded.analysis();
    const Analysis anaAgain = Analysis::fromJson(ana.toJson());
    fuzzing::require(anaAgain.anaArray.size() == ana.anaArray.size(), "key presses change in number");
    for (size_t i = 0; i < ana.anaArray.size(); ++i)
        fuzzing::require(sameAna(ana.anaArray[i], anaAgain.anaArray[i]), "a key press changes");

    // The browser's summary of a file that parses gives the members a full read gives.
    if (const auto whole = json::parse(fuzzing::textOf(data, size)); whole && whole->is_object()) {
        const Replay summary = Replay::LoadSummary("input.brylReplay");
        for (const char* member : {"songName", "songDiff", "timestamp", "replayGameVer"}) {
            fuzzing::require(whole->contains(member) == summary.replay.contains(member),
                             "the summary and the full read disagree on a member being there");
            if (whole->contains(member))
                fuzzing::require(sameWritten((*whole)[member], summary.replay[member]),
                                 "the summary and the full read disagree on a member");
        }
    }

    // Written back as it is.
    const std::string text = json::write(loaded.replay, json::Indent::text(""));
    if (!sys::File::saveContent(Replay::folder() + "again.brylReplay", text)) return 0;
    const Replay again = Replay::LoadReplay("again.brylReplay");
    fuzzing::require(sameWritten(loaded.replay, again.replay), "a written record loads back different");

    // Saved as a new replay from its pieces, as a play of that song would be.
    const json::Value songBefore = PlayState::SONG;
    PlayState::SONG = json::Value::object();
    PlayState::SONG["song"] = json::getString(loaded.replay, "songName");
    PlayState::SONG["speed"] = json::getNumber(loaded.replay, "noteSpeed");
    PlayState::isSM = json::getBool(loaded.replay, "sm");
    std::string pathToSm = json::getString(loaded.replay, "chartPath");
    if (const auto cut = pathToSm.rfind("/converted.json"); cut != std::string::npos) pathToSm.resize(cut);
    const std::vector<std::vector<double>> notes = notesOf(loaded.replay);
    const std::vector<std::string> judgements = judgementsOf(loaded.replay);
    const int songDiff = toInt32Safe(json::getNumber(loaded.replay, "songDiff"));
    Replay saved("na");
    saved.SaveReplay(notes, judgements, ana, songDiff, pathToSm);
    PlayState::SONG = songBefore;
    PlayState::isSM = false;

    fuzzing::require(json::getString(saved.replay, "songName") == json::getString(loaded.replay, "songName"),
                     "a saved replay changes the song name");
    if (saved.path == "na") return 0; // the name made no file (too long for the file system)
    fuzzing::require(sys::FileSystem::isSafeName(saved.path),
                     "a saved replay's name is not one path component");
    fuzzing::require(fs::is_regular_file(fs::path(Replay::folder()) / saved.path),
                     "a saved replay is not in the replays folder");
    const Replay reloaded = Replay::LoadReplay(saved.path);
    fuzzing::require(sameWritten(saved.replay, reloaded.replay), "a saved replay loads back different");
    fuzzing::require(judgementsOf(reloaded.replay) == judgements, "a saved replay changes its judgements");
    fuzzing::require(notesOf(reloaded.replay).size() == notes.size(), "a saved replay changes its notes");
    return 0;
}
