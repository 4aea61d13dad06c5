#include "LoadReplayState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "CoolUtil.h"
#include "Highscore.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

double LoadReplayState::timeOf(const std::string& fileName) {
    const size_t first = fileName.find("time");
    if (first == std::string::npos) return std::nan("");
    const size_t start = first + 4;
    const size_t second = fileName.find("time", start);
    const std::string part = fileName.substr(start, second == std::string::npos ? std::string::npos : second - start);
    return parseFloat(part) / 1000;
}

namespace {

// A name without a time counts as the oldest, so the order stays a strict one.
double sortKey(const std::string& fileName) {
    const double t = LoadReplayState::timeOf(fileName);
    return std::isnan(t) ? -std::numeric_limits<double>::infinity() : t;
}

} // namespace

int LoadReplayState::sortByDate(const std::string& a, const std::string& b) {
    const double ta = sortKey(a), tb = sortKey(b);
    if (ta > tb) return -1;
    if (tb > ta) return 1;
    return 0;
}

void LoadReplayState::sortNewestFirst(std::vector<std::string>& fileNames) {
    std::vector<std::pair<double, std::string>> keyed;
    keyed.reserve(fileNames.size());
    for (auto& name : fileNames)
        keyed.emplace_back(sortKey(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        fileNames[i] = std::move(keyed[i].second);
}

std::string LoadReplayState::labelFor(const std::string& fileName, const json::Value& record) {
    const int diff = toInt32Safe(json::getNumber(record, "songDiff"));
    return fileName.substr(0, fileName.find("time")) + " " +
           strings::toUpper(CoolUtil::difficultyFromInt(diff).value_or(""));
}

std::string LoadReplayState::detailsText(const json::Value& record) {
    const json::Value& stamp = json::get(record, "timestamp");
    const std::string version = json::getString(record, "replayGameVer");
    const bool latest = json::get(record, "replayGameVer").is_string() && version == Replay::version;
    return "Replay Details - \nDate Created: " + (stamp.is_string() ? stamp.get<std::string>() : json::write(stamp)) +
           "\nSong: " + json::getString(record, "songName") + "\nReplay Version: " + version + " (" +
           (latest ? "Latest" : "OUTDATED not useable!") + ")\n";
}

bool LoadReplayState::chartPathAccepted(const std::string& chartPath) {
    const std::filesystem::path path = sys::FileSystem::toPath(chartPath).lexically_normal();
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    std::vector<std::string> parts;
    for (const auto& part : path)
        parts.push_back(sys::FileSystem::fromPath(part));
    return parts.size() == 4 && parts[0] == "assets" && parts[1] == "sm" && sys::FileSystem::isSafeName(parts[2]) &&
           parts[3] == "converted.json";
}

bool LoadReplayState::songNameAccepted(const std::string& songName) {
    if (!sys::FileSystem::isSafeName(songName)) return false;
    return std::none_of(songName.begin(), songName.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::variant<LoadReplayState::ReplayChart, LoadReplayState::Refusal>
LoadReplayState::loadChartOf(const json::Value& record, const std::string& chartFailureTitle) {
    const Refusal chartFailure{"Failed to load the song! Does the JSON exist?", chartFailureTitle};
    const std::string songName = json::getString(record, "songName");
    ReplayChart chart;
    chart.isSM = json::getBool(record, "sm");
    try {
        if (chart.isSM) {
            const std::string chartPath = json::getString(record, "chartPath");
            chart.pathToSm = strings::replace(chartPath, "converted.json", "");
            if (!chartPathAccepted(chartPath) || !sys::FileSystem::isDirectory(chart.pathToSm))
                return Refusal{"The SM file in this replay does not exist!", "SM Replays"};
            std::string error;
            const auto text = sys::File::getContent(chartPath, &error);
            if (!text) {
                TRACE("the converted chart of the replay cannot be read: " + error);
                return chartFailure;
            }
            const std::string smPath = chart.pathToSm + "/" + strings::replace(songName, " ", "_") + ".sm";
            const Refusal smFailure{"Make sure that the SM file is called " +
                                        smPath.substr(0, smPath.size() - 3) + ".sm!\nAs I couldn't read it.",
                                    "SM Replays"};
            if (!songNameAccepted(songName)) return smFailure;
            chart.sm = smTools::SMFile::loadFile(smPath);
            if (!chart.sm->isValid) return smFailure;
            chart.song = Song::loadFromJsonRAW(*text);
        } else {
            if (!songNameAccepted(songName)) return chartFailure;
            const int diff = toInt32Safe(json::getNumber(record, "songDiff"));
            chart.song = Song::loadFromJson(Highscore::formatSong(ResultsScreen::chartName(songName), diff), songName);
        }
    } catch (const Song::LoadError& e) {
        TRACE(std::string("the replay's chart cannot be loaded: ") + e.what());
        return chartFailure;
    }
    return chart;
}
