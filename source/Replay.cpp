/*
 * Turns a finished play into a JSON file in the replays folder and reads such files back, whole or
 * as a short summary. A Replay starts with a complete default record, and loading replaces it once
 * the text has parsed to an object, so a failed load leaves usable defaults. Saving builds a
 * record of the same shape, writes it atomically, then reads the file back through the normal
 * loading path. The summary path steps over the raw text and parses just the four members a list
 * shows. The property tables hand scripts freshly built copies of the record and the presses.
 */
#include "Replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "Conductor.h"
#include "PlayState.h"
#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "sys/Date.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

const std::string Replay::version = "1.2";

Ana::Ana(double hitTime, std::optional<std::vector<double>> nearestNote, bool hit, std::string hitJudge,
         int key)
    : hitTime(hitTime), nearestNote(std::move(nearestNote)), hit(hit), hitJudge(std::move(hitJudge)),
      key(key) {}

json::Value Ana::toJson() const {
    json::Value v = json::Value::object();
    v["hitTime"] = hitTime;
    // A press with no note is stored as null, which fromJson reads back as an empty optional
    // because null is not an array.
    v["nearestNote"] = nearestNote ? json::Value(*nearestNote) : json::Value(nullptr);
    v["hit"] = hit;
    v["hitJudge"] = hitJudge;
    v["key"] = key;
    return v;
}

Ana Ana::fromJson(const json::Value& value) {
    std::optional<std::vector<double>> nearest;
    const json::Value& note = json::get(value, "nearestNote");
    if (note.is_array()) {
        // Made present before the loop, so an empty JSON list comes back as a present, empty list
        // and not as "no note".
        nearest.emplace();
        // An element that does not read as a number becomes 0 instead of being skipped, so strum
        // time, lane and sustain length keep their places.
        for (const json::Value& n : note)
            nearest->push_back(json::asNumber(n).value_or(0));
    }
    return Ana(json::getNumber(value, "hitTime"), std::move(nearest), json::getBool(value, "hit"),
               json::getString(value, "hitJudge"), toInt32Safe(json::getNumber(value, "key")));
}

json::Value Analysis::toJson() const {
    json::Value list = json::Value::array();
    for (const Ana& a : anaArray)
        list.push_back(a.toJson());
    json::Value v = json::Value::object();
    v["anaArray"] = std::move(list);
    return v;
}

Analysis Analysis::fromJson(const json::Value& value) {
    Analysis analysis;
    const json::Value& list = json::get(value, "anaArray");
    if (!list.is_array()) return analysis;
    // Entries that are not objects are dropped, so an index in anaArray can be lower than the
    // entry's index in the file.
    for (const json::Value& a : list)
        if (a.is_object()) analysis.anaArray.push_back(Ana::fromJson(a));
    return analysis;
}

namespace {

constexpr const char* timestampFormat = "%Y-%m-%d %H:%M:%S";

// Every record is built in the order the file is written in.
json::Value makeRecord(const std::string& timestamp, double noteSpeed, json::Value songNotes, int sf, bool sm,
                       json::Value ana, bool isDownscroll, const std::string& chartPath, int songDiff,
                       const std::string& songName, json::Value songJudgements) {
    json::Value r = json::Value::object();
    r["timestamp"] = timestamp;
    r["noteSpeed"] = noteSpeed;
    r["replayGameVer"] = Replay::version;
    r["songNotes"] = std::move(songNotes);
    r["sf"] = sf;
    r["sm"] = sm;
    r["ana"] = std::move(ana);
    r["isDownscroll"] = isDownscroll;
    r["chartPath"] = chartPath;
    r["songDiff"] = songDiff;
    r["songName"] = songName;
    r["songJudgements"] = std::move(songJudgements);
    return r;
}

// Up to 15 significant digits with no trailing zeros. A 13-digit clock value prints in full, so
// 1700000000123.0 gives "1700000000123"; an exponent would appear only from 16 digits before the
// point.
std::string fifteenDigits(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

} // namespace

// Does not touch the disk. The default record has every member, so readers by name find something
// even when a later load fails; its "sf" is the current Conductor::safeFrames, not a value from
// the file.
Replay::Replay(std::string path) : path(std::move(path)) {
    replay =
        makeRecord(sys::Date::now().format(timestampFormat), 1.5, json::Value::array(), Conductor::safeFrames,
                   false, Analysis().toJson(), false, "", 1, "No Song Found", json::Value::array());
}

// Decodes the record again on each call. The result is a copy, and changing it leaves the record
// as it was.
Analysis Replay::analysis() const { return Analysis::fromJson(json::get(replay, "ana")); }

// The trailing slash matters: callers append the bare file name directly.
std::string Replay::folder() { return sys::FileSystem::cwdPath() + "assets/replays/"; }

namespace {

constexpr std::string_view replaySuffix = ".brylReplay";
// Has to begin with replaySuffix, because removeStaleTemporaries cuts the replay file name out by
// adding that suffix's length to the marker's position.
constexpr std::string_view temporaryMarker = ".brylReplay.tmp-";

// The size test comes first because the unsigned subtraction would wrap round for a text shorter
// than the ending.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

bool Replay::isReplayFileName(const std::string& name) {
    // The size test also guards name[0], so an empty name gives false. The leading dot excludes
    // the temporaries of atomic saves.
    return name.size() > replaySuffix.size() && name[0] != '.' && endsWith(name, replaySuffix);
}

// Walks the replays folder and deletes an entry only when its name, type and age all fit. A
// missing folder gives 0, and an error on one file skips that file without ending the walk.
int Replay::removeStaleTemporaries() {
    namespace fs = std::filesystem;
    const std::string dir = folder();
    std::error_code ec;
    if (!fs::is_directory(sys::FileSystem::toPath(dir), ec)) return 0;
    // A younger temporary may belong to a save that is still running, and deleting it would break
    // that save.
    const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    int removed = 0;
    // The error_code forms keep a folder that cannot be read from throwing; the walk simply ends
    // and the remaining files wait for the next call.
    for (fs::directory_iterator it(sys::FileSystem::toPath(dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        // ".<replay file name>.tmp-<digits>-<digits>", as an atomic save names its temporary.
        const std::string name = sys::FileSystem::fromPath(it->path().filename());
        // The last marker is taken, so the same text inside a song name does not split the name
        // too early.
        const size_t marker = name.rfind(temporaryMarker);
        if (name.empty() || name[0] != '.' || marker == std::string::npos) continue;
        // Drops the leading dot and keeps the replay suffix. For
        // ".replay-A-time5.brylReplay.tmp-12-3" the marker is at 15 and the suffix has 11
        // characters, so 25 characters from index 1 give "replay-A-time5.brylReplay".
        if (!isReplayFileName(name.substr(1, marker + replaySuffix.size() - 1))) continue;
        const std::string_view stamp = std::string_view(name).substr(marker + temporaryMarker.size());
        const size_t dash = stamp.find('-');
        // Both sides of the first dash need at least one character: "12-3" passes, while "-3",
        // "12-" and "12" do not.
        if (dash == 0 || dash == std::string_view::npos || dash + 1 == stamp.size()) continue;
        bool digits = true;
        // Only the first dash is exempt from the digit test, so a stamp such as "1-2-3" fails at
        // its second dash.
        for (size_t i = 0; i < stamp.size(); ++i)
            digits = digits && (i == dash || (stamp[i] >= '0' && stamp[i] <= '9'));
        std::error_code fileError;
        // symlink_status looks at the entry itself and does not follow it, so links and folders
        // are left alone even when their names fit.
        if (!digits || it->symlink_status(fileError).type() != fs::file_type::regular) continue;
        const auto written = fs::last_write_time(it->path(), fileError);
        if (fileError || written > staleBefore) continue;
        // remove gives false when the file has already gone, so the count covers only files this
        // call deleted.
        if (fs::remove(it->path(), fileError)) ++removed;
    }
    if (removed) TRACE("removed " + std::to_string(removed) + " unfinished replay file(s) from " + dir);
    return removed;
}

// Works byte by byte and swaps each unfit byte for one dash, so "A/B: C" becomes "A-B- C".
// Different songs can therefore share a result; SaveReplay adds the clock time to the file name.
std::string Replay::fileSongName(const std::string& song) {
    std::string name;
    for (const char c : song) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count
        // as control characters below 0x20. The cast keeps them.
        const auto u = static_cast<unsigned char>(c);
        const bool unfit = c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
        name += unfit ? '-' : c;
    }
    // "." and ".." must never reach the path as a component of their own.
    return strings::replace(name, "..", "-");
}

// A failure shows only in the log and in the contents: the returned object keeps the given path
// and the default record, with "No Song Found" as its song.
Replay Replay::LoadReplay(const std::string& path) {
    Replay rep(path);
    rep.LoadFromJSON();
    TRACE("basic replay data:\nSong Name: " + json::getString(rep.replay, "songName") +
          "\nSong Diff: " + formatNumber(json::getInt(rep.replay, "songDiff")));
    return rep;
}

// Reads the file that path names at the time of the call. Each failure returns before the record
// is touched, so the previous one survives, whether it is the default or one that SaveReplay has
// just stored.
void Replay::LoadFromJSON() {
    const std::string file = folder() + path;
    TRACE("loading " + file + " replay...");
    std::string error;
    const auto text = sys::File::getContent(file, &error, maxFileBytes);
    if (!text) {
        TRACE("failed!\n" + error);
        return;
    }
    auto parsed = json::parse(*text, &error);
    if (!parsed) {
        TRACE("failed!\n" + error);
        return;
    }
    if (!parsed->is_object()) {
        TRACE("failed!\nthe file does not hold a replay record");
        return;
    }
    // The whole record is replaced, not merged: a member the file lacks is missing afterwards,
    // without a default in its place.
    replay = std::move(*parsed);
}

namespace {

// Steps over JSON text without building it: enough to find a record's top-level members.
struct Skimmer {
    std::string_view text;
    // Offset of the next unread byte. A scan that returns false leaves it somewhere inside the
    // failed value, so the caller has to stop there.
    size_t at = 0;

    void space() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    // Expects to stand on the opening quote and ends just past the closing one. An unterminated
    // string gives false.
    bool string() {
        if (at >= text.size() || text[at] != '"') return false;
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\')
                ++at;
            else if (text[at] == '"')
                return ++at, true;
        }
        return false;
    }
    // One value of any kind; its text is [start, at) afterwards.
    bool value() {
        if (at >= text.size()) return false;
        const char c = text[at];
        if (c == '"') return string();
        // A number, true, false or null runs up to the next delimiter. Its spelling is not checked
        // here; skimMembers parses it if it is wanted.
        if (c != '{' && c != '[') {
            const size_t start = at;
            for (; at < text.size(); ++at) {
                const char d = text[at];
                if (d == ',' || d == '}' || d == ']' || d == ' ' || d == '\t' || d == '\r' || d == '\n')
                    break;
            }
            // Rejects an empty value, as in {"a":,}.
            return at > start;
        }
        // Nested lists and objects: only the brackets and the strings matter.
        std::vector<char> open;
        // The stack holds the closing brackets still due: for [{"a":1}] it grows to "]" and "}",
        // then empties at the final bracket. Being a vector and not recursion, it keeps deep
        // nesting off the call stack.
        for (; at < text.size(); ++at) {
            switch (const char d = text[at]) {
            case '"':
                if (!string()) return false;
                --at; // the loop steps past the closing quote
                break;
            case '{':
            case '[':
                open.push_back(d == '{' ? '}' : ']');
                break;
            case '}':
            case ']':
                // A closing bracket of the wrong kind, as in [1}, ends the scan as damaged.
                if (open.empty() || open.back() != d) return false;
                open.pop_back();
                if (open.empty()) return ++at, true;
                break;
            default:
                break;
            }
        }
        return false;
    }
};

// The named top-level members of the object in text; nothing when it is not one.
std::optional<json::Value> skimMembers(std::string_view text, const std::vector<std::string_view>& wanted,
                                       std::string& error) {
    // As the full reader: a byte-order mark may lead, and a NUL ends the text.
    Skimmer s{text};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") s.at = 3;
    s.space();
    if (s.at >= text.size() || text[s.at] != '{') {
        error = "the file does not hold a replay record";
        return std::nullopt;
    }
    ++s.at;
    json::Value found = json::Value::object();
    // The flag lets a closing brace stand in place of a key only before the first member. After a
    // comma a key must follow, so {} is accepted and {"a":1,} is not.
    for (bool first = true;; first = false) {
        s.space();
        if (s.at < text.size() && text[s.at] == '}' && first) return found;
        const size_t keyStart = s.at;
        if (!s.string()) break;
        const auto key = json::parse(text.substr(keyStart, s.at - keyStart));
        s.space();
        if (!key || s.at >= text.size() || text[s.at] != ':') break;
        ++s.at;
        s.space();
        const size_t valueStart = s.at;
        if (!s.value()) break;
        const std::string name = key->get<std::string>();
        // Unwanted values have been stepped over and are not built, which is what spares the note
        // and press lists. If a wanted key occurs twice, the later value wins.
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) {
            auto v = json::parse(text.substr(valueStart, s.at - valueStart), &error);
            // Returns directly to keep the parser's own message; the breaks in this loop end in
            // the general one below it.
            if (!v) return std::nullopt;
            found[name] = std::move(*v);
        }
        s.space();
        if (s.at < text.size() && text[s.at] == ',') {
            ++s.at;
            continue;
        }
        if (s.at < text.size() && text[s.at] == '}') {
            ++s.at;
            s.space();
            // After the closing brace only white space may follow, up to the end or a NUL.
            // Anything else counts as damage.
            if (s.at == text.size() || text[s.at] == '\0') return found;
        }
        break;
    }
    error = "the replay record is damaged";
    return std::nullopt;
}

} // namespace

// Both the read and the skim must succeed before the default record is changed, so a damaged file
// never yields a mixture of its members and the defaults.
Replay Replay::LoadSummary(const std::string& path) {
    Replay rep(path);
    const std::string file = folder() + path;
    TRACE("loading " + file + " replay...");
    std::string error;
    const auto text = sys::File::getContent(file, &error, maxFileBytes);
    const auto members =
        text ? skimMembers(*text, {"songName", "songDiff", "timestamp", "replayGameVer"}, error)
             : std::nullopt;
    if (!members) {
        TRACE("failed!\n" + error);
        return rep;
    }
    for (const auto& [name, value] : members->items())
        rep.replay[name] = value;
    // A member the file lacks is removed, so a list does not show the default song name or today's
    // timestamp as if the file held them. LoadReplay gives the same result by replacing the
    // record.
    for (const char* name : {"songName", "songDiff", "timestamp", "replayGameVer"})
        if (!members->contains(name)) rep.replay.erase(name);
    TRACE("basic replay data:\nSong Name: " + json::getString(rep.replay, "songName") +
          "\nSong Diff: " + formatNumber(json::getInt(rep.replay, "songDiff")));
    return rep;
}

// Needs PlayState::SONG and PlayState::isSM to still describe the song just played. The record is
// kept in memory whether or not the write succeeds.
void Replay::SaveReplay(const std::vector<std::vector<double>>& notes,
                        const std::vector<std::string>& judgements, const Analysis& ana, int songDiff,
                        const std::string& pathToSm) {
    const std::string chartPath = PlayState::isSM ? pathToSm + "/converted.json" : "";
    // The player's scroll speed counts only above 1.0: a setting of 2.3 is recorded as 2.3, while
    // 1.0 or no setting records the chart's own speed.
    const auto scrollSpeed = Settings::read(Setting::scrollSpeed);
    const double noteSpeed =
        scrollSpeed && *scrollSpeed > 1.0 ? *scrollSpeed : json::getNumber(PlayState::SONG, "speed");
    const std::string songName = json::getString(PlayState::SONG, "song");

    json::Value songNotes = json::Value::array();
    for (const auto& entry : notes)
        songNotes.push_back(json::Value(entry));
    json::Value record =
        makeRecord(sys::Date::now().format(timestampFormat), noteSpeed, std::move(songNotes),
                   Conductor::safeFrames, PlayState::isSM, ana.toJson(), Settings::read(Setting::downscroll),
                   chartPath, songDiff, songName, json::Value(judgements));
    const std::string text = json::write(record, json::Indent::text(""));

    // The clock time keeps repeated plays of one song apart. The ending has to match replaySuffix,
    // or isReplayFileName will not recognise the file.
    const std::string name = "replay-" + fileSongName(songName) + "-time" +
                             fifteenDigits(sys::Date::now().getTime()) + ".brylReplay";
    const std::string dir = folder();
    const std::string target = dir + name;
    std::string error;
    bool written = false;
    // The name and the target are checked before the folder is created, so a refused name leaves
    // nothing on disk.
    if (!sys::FileSystem::isSafeName(name) || !sys::FileSystem::staysUnder(dir, target)) {
        error = "the song name does not make a file name";
    } else if (!sys::FileSystem::createDirectory(dir)) {
        error = "the replays folder cannot be created";
    } else {
        written = sys::File::saveContentAtomic(target, text, &error);
    }
    replay = std::move(record);
    if (!written) {
        TRACE("could not write the replay " + target + ": " + error);
        // ResultsScreen::viewReplay tests for this value to tell that there is no file to watch.
        path = "na";
        return;
    }
    // Has to be set before the reload, which builds the file's location from it. If reading back
    // fails, the record moved in above stays.
    path = name;
    LoadFromJSON();
    // The reload replaced the record with the file's version; the presses are put back from
    // memory.
    replay["ana"] = ana.toJson();
}

const PropertyTable& Analysis::propertyTable() const {
    // Built once and shared by all instances, so the getter works on the holder it is given and
    // captures no object.
    static const PropertyTable table = [] {
        PropertyTable t;
        t.define("anaArray", {[](PropertyHolder& h) {
                                  ScriptValue::List presses;
                                  for (const Ana& a : static_cast<Analysis&>(h).anaArray) {
                                      ScriptValue::List nearest;
                                      // No note becomes an empty ScriptValue, which a script can
                                      // tell from an empty list.
                                      if (a.nearestNote)
                                          for (double v : *a.nearestNote)
                                              nearest.emplace_back(v);
                                      presses.emplace_back(ScriptValue::Record{
                                          {"hitTime", ScriptValue(a.hitTime)},
                                          {"nearestNote",
                                           a.nearestNote ? ScriptValue(std::move(nearest)) : ScriptValue()},
                                          {"hit", ScriptValue(a.hit)},
                                          {"hitJudge", ScriptValue(a.hitJudge)},
                                          {"key", ScriptValue(a.key)}});
                                  }
                                  return ScriptValue(std::move(presses));
                              },
                              {},
                              {}});
        return t;
    }();
    return table;
}

namespace {

// Converts JSON to script values recursively, turning every number into a double. Values nested
// more than 32 levels below the record become empty, which bounds the recursion for a deeply
// nested file; null becomes empty too.
ScriptValue recordValue(const json::Value& v, int depth) {
    if (depth > 32) return {};
    if (v.is_boolean()) return ScriptValue(v.get<bool>());
    if (v.is_number()) return ScriptValue(v.get<double>());
    if (v.is_string()) return ScriptValue(v.get<std::string>());
    if (v.is_array()) {
        ScriptValue::List l;
        for (const auto& e : v)
            l.push_back(recordValue(e, depth + 1));
        return ScriptValue(std::move(l));
    }
    if (v.is_object()) {
        ScriptValue::Record r;
        for (auto it = v.begin(); it != v.end(); ++it)
            r.emplace_back(it.key(), recordValue(it.value(), depth + 1));
        return ScriptValue(std::move(r));
    }
    return {};
}

} // namespace

const PropertyTable& Replay::propertyTable() const {
    static const PropertyTable table = [] {
        PropertyTable t;
        // Read-only: the replay browser opens and deletes files by it.
        t.text<Replay>("path", [](Replay& r) { return r.path; });
        // Converts the entire record on each read, lists of notes and presses included, so a
        // script that needs several members should read it once and hold the result.
        t.define("replay",
                 {[](PropertyHolder& h) { return recordValue(static_cast<Replay&>(h).replay, 0); }, {}, {}});
        return t;
    }();
    return table;
}
