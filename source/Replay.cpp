#include "Replay.h"

#include <cstdio>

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
        nearest.emplace();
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

std::string fifteenDigits(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

} // namespace

Replay::Replay(std::string path) : path(std::move(path)) {
    replay =
        makeRecord(sys::Date::now().format(timestampFormat), 1.5, json::Value::array(), Conductor::safeFrames,
                   false, Analysis().toJson(), false, "", 1, "No Song Found", json::Value::array());
}

Analysis Replay::analysis() const { return Analysis::fromJson(json::get(replay, "ana")); }

std::string Replay::folder() { return sys::FileSystem::cwdPath() + "assets/replays/"; }

std::string Replay::fileSongName(const std::string& song) {
    std::string name;
    for (const char c : song) {
        const auto u = static_cast<unsigned char>(c);
        const bool unfit = c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
        name += unfit ? '-' : c;
    }
    // "." and ".." must never reach the path as a component of their own.
    return strings::replace(name, "..", "-");
}

Replay Replay::LoadReplay(const std::string& path) {
    Replay rep(path);
    rep.LoadFromJSON();
    TRACE("basic replay data:\nSong Name: " + json::getString(rep.replay, "songName") +
          "\nSong Diff: " + formatNumber(json::getInt(rep.replay, "songDiff")));
    return rep;
}

void Replay::LoadFromJSON() {
    const std::string file = folder() + path;
    TRACE("loading " + file + " replay...");
    std::string error;
    const auto text = sys::File::getContent(file, &error);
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
    replay = std::move(*parsed);
}

void Replay::SaveReplay(const std::vector<std::vector<double>>& notes,
                        const std::vector<std::string>& judgements, const Analysis& ana, int songDiff,
                        const std::string& pathToSm) {
    const std::string chartPath = PlayState::isSM ? pathToSm + "/converted.json" : "";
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

    const std::string name = "replay-" + fileSongName(songName) + "-time" +
                             fifteenDigits(sys::Date::now().getTime()) + ".brylReplay";
    const std::string dir = folder();
    const std::string target = dir + name;
    std::string error;
    bool written = false;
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
        path = "na";
        return;
    }
    path = name;
    LoadFromJSON();
    replay["ana"] = ana.toJson();
}
