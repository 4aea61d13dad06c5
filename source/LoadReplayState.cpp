/*
 * Lists the saved replays, newest first, and starts the song of the chosen one. create() reads the
 * replay folder once and fills controlsStrings, actualNames and detailsOf, which share one index;
 * changeSelection() moves that index and shows the matching details. On accept, update() loads the
 * whole replay, checks its format version and passes it to loadChartOf(), which returns either a
 * chart or a message to show. Only a loaded chart is handed to PlayState, through its static
 * fields, before the state switch. Paths and names taken from a replay are checked before a chart
 * is opened.
 */
#include "LoadReplayState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "Alphabet.h"
#include "CoolUtil.h"
#include "Highscore.h"
#include "LoadingState.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "ScreenFit.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/text/FlxText.h"
#include "lime/app/Application.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

// Reads the number between the first "time" and the next one, or the end of the name, and divides
// it by 1000: "fresh-time5000" gives 5. A name without "time" gives NaN, which sortKey() turns
// into the lowest key.
double LoadReplayState::timeOf(const std::string& fileName) {
    const size_t first = fileName.find("time");
    if (first == std::string::npos) return std::nan("");
    const size_t start = first + 4;
    const size_t second = fileName.find("time", start);
    const std::string part =
        fileName.substr(start, second == std::string::npos ? std::string::npos : second - start);
    return parseFloat(part) / 1000;
}

namespace {

// A name without a time counts as the oldest, so the order stays a strict one.
double sortKey(const std::string& fileName) {
    const double t = LoadReplayState::timeOf(fileName);
    return std::isnan(t) ? -std::numeric_limits<double>::infinity() : t;
}

} // namespace

// Negative puts a first, so the larger time wins: 9 against 5 gives -1.
int LoadReplayState::sortByDate(const std::string& a, const std::string& b) {
    const double ta = sortKey(a), tb = sortKey(b);
    if (ta > tb) return -1;
    if (tb > ta) return 1;
    return 0;
}

// Works out each key once instead of at every comparison. The strings are moved out of the list
// and back, and names with equal times keep their order.
void LoadReplayState::sortNewestFirst(std::vector<std::string>& fileNames) {
    std::vector<std::pair<double, std::string>> keyed;
    keyed.reserve(fileNames.size());
    // std::move is only a cast here; the string is moved inside emplace_back, after sortKey() has
    // returned, so the order in which the arguments are evaluated does not matter.
    for (auto& name : fileNames)
        keyed.emplace_back(sortKey(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        fileNames[i] = std::move(keyed[i].second);
}

std::string LoadReplayState::labelFor(const std::string& fileName, const json::Value& record) {
    const int diff = toInt32Safe(json::getNumber(record, "songDiff"));
    // Without "time" in the name, find() gives npos and substr() keeps the whole name.
    return fileName.substr(0, fileName.find("time")) + " " +
           strings::toUpper(CoolUtil::difficultyFromInt(diff).value_or(""));
}

std::string LoadReplayState::detailsText(const json::Value& record) {
    const json::Value& stamp = json::get(record, "timestamp");
    const std::string version = json::getString(record, "replayGameVer");
    const bool latest = json::get(record, "replayGameVer").is_string() && version == Replay::version;
    return "Replay Details - \nDate Created: " +
           (stamp.is_string() ? stamp.get<std::string>() : json::write(stamp)) +
           "\nSong: " + json::getString(record, "songName") + "\nReplay Version: " + version + " (" +
           (latest ? "Latest" : "OUTDATED not useable!") + ")\n";
}

// Judged on the normalised path, so "assets/sm/a/../b/converted.json" counts as assets, sm, b,
// converted.json and passes the part test, while "assets/sm/../x" shrinks to two parts and fails.
// The last test goes to the disk, since a link can lead elsewhere although the text looks right.
bool LoadReplayState::chartPathAccepted(const std::string& chartPath) {
    const std::filesystem::path path = sys::FileSystem::toPath(chartPath).lexically_normal();
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    std::vector<std::string> parts;
    for (const auto& part : path)
        parts.push_back(sys::FileSystem::fromPath(part));
    return parts.size() == 4 && parts[0] == "assets" && parts[1] == "sm" &&
           sys::FileSystem::isSafeName(parts[2]) && parts[3] == "converted.json" &&
           resolvesIntoStepManiaFolder(chartPath);
}

bool LoadReplayState::resolvesIntoStepManiaFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // weakly_canonical() follows links in the part that exists and normalises the rest, so a file
    // that is not there yet can still be judged.
    const fs::path base = fs::weakly_canonical(fs::current_path(ec) / "assets" / "sm", ec);
    if (ec) return false;
    const fs::path resolved = fs::weakly_canonical(fs::current_path(ec) / sys::FileSystem::toPath(path), ec);
    if (ec) return false;
    // Component by component: "assets/sm-other" is not inside "assets/sm".
    auto b = base.begin(), r = resolved.begin();
    for (; b != base.end(); ++b, ++r)
        if (r == resolved.end() || *r != *b) return false;
    // The folder itself does not count as inside: at least one component must follow the base.
    return r != resolved.end();
}

bool LoadReplayState::songNameAccepted(const std::string& songName) {
    if (!sys::FileSystem::isSafeName(songName)) return false;
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, below 0x20, and
    // accented names would be refused.
    return std::none_of(songName.begin(), songName.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Gives back a chart or the message and title for an alert, and leaves PlayState alone, so a
// refusal has nothing to undo there. Only Song::LoadError is caught; other exceptions pass to the
// caller.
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
            // Spaces become underscores, so "My Song" is looked for as My_Song.sm.
            const std::string smPath = chart.pathToSm + "/" + strings::replace(songName, " ", "_") + ".sm";
            const Refusal smFailure{"Make sure that the SM file is called " +
                                        smPath.substr(0, smPath.size() - 3) + ".sm!\nAs I couldn't read it.",
                                    "SM Replays"};
            // Tested before smPath is used on the disk, since the name is part of that path.
            if (!songNameAccepted(songName)) return smFailure;
            if (sys::FileSystem::exists(smPath) && !resolvesIntoStepManiaFolder(smPath)) {
                TRACE("the StepMania file of the replay leads out of assets/sm: " + smPath);
                return smFailure;
            }
            chart.sm = smTools::SMFile::loadFile(smPath);
            if (!chart.sm->isValid) return smFailure;
            chart.song = Song::loadFromJsonRAW(*text);
        } else {
            if (!songNameAccepted(songName)) return chartFailure;
            const int diff = toInt32Safe(json::getNumber(record, "songDiff"));
            chart.song =
                Song::loadFromJson(Highscore::formatSong(ResultsScreen::chartName(songName), diff), songName);
        }
    } catch (const Song::LoadError& e) {
        TRACE(std::string("the replay's chart cannot be loaded: ") + e.what());
        return chartFailure;
    }
    return chart;
}

namespace {

constexpr const char* noReplays = "No Replays...";

} // namespace

std::shared_ptr<FlxState> LoadReplayState::freshInstance() const {
    return std::make_shared<LoadReplayState>();
}

// One character serves all songs, several are matched by position, and none means bf. With fewer
// characters than songs, but more than one, the songs left over get an empty name.
void LoadReplayState::addWeek(const std::vector<std::string>& names, int week,
                              const std::vector<std::string>& characters) {
    const std::vector<std::string> chars = characters.empty() ? std::vector<std::string>{"bf"} : characters;
    for (size_t i = 0; i < names.size(); ++i)
        addSong(names[i], week, chars.size() == 1 ? chars[0] : (i < chars.size() ? chars[i] : ""));
}

void LoadReplayState::addSong(const std::string& songName, int week, const std::string& songCharacter) {
    songs.emplace_back(songName, week, songCharacter);
}

// Matches the exact name; the last match wins and an unknown song gives week 0. Pico gives 3.
int LoadReplayState::getWeekNumbFromSong(const std::string& songName) const {
    int week = 0;
    for (const SongMetadata& song : songs)
        if (song.songName == songName) week = song.week;
    return week;
}

void LoadReplayState::create() {
    auto menuBG = OptionsMenu::makeBackdrop();

    const std::string folder = sys::FileSystem::cwdPath() + "/assets/replays/";
    // A missing folder is an empty list; what interrupted saves left is cleared away and never listed.
    Replay::removeStaleTemporaries();
    controlsStrings.clear();
    if (sys::FileSystem::isDirectory(folder))
        for (std::string& name : sys::FileSystem::readDirectory(folder))
            if (Replay::isReplayFileName(name) && sys::FileSystem::isFile(folder + name))
                controlsStrings.push_back(std::move(name));
    TRACE("[" + strings::join(controlsStrings, ",") + "]");
    sortNewestFirst(controlsStrings);

    // These songs are not listed on the screen; update() looks up the week of a replay's song
    // among them.
    addWeek({"Bopeebo", "Fresh", "Dadbattle"}, 1, {"dad"});
    addWeek({"Spookeez", "South", "Monster"}, 2, {"spooky"});
    addWeek({"Pico", "Philly", "Blammed"}, 3, {"pico"});
    addWeek({"Satin-Panties", "High", "Milf"}, 4, {"mom"});
    addWeek({"Cocoa", "Eggnog", "Winter-Horrorland"}, 5,
            {"parents-christmas", "parents-christmas", "monster-christmas"});
    addWeek({"Senpai", "Roses", "Thorns"}, 6, {"senpai", "senpai", "spirit"});

    // Each file is read here once; moving through the list reads nothing.
    actualNames = controlsStrings;
    detailsOf.clear();
    // actualNames was copied first because the loop overwrites the file names with labels, and the
    // names are needed again to load a replay.
    for (size_t i = 0; i < controlsStrings.size(); ++i) {
        const Replay rep = Replay::LoadSummary(actualNames[i]);
        controlsStrings[i] = labelFor(actualNames[i], rep.replay);
        detailsOf.push_back(detailsText(rep.replay));
    }
    // Filled in after the loop, so actualNames and detailsOf stay empty and this row has no file.
    // It also keeps the list from being empty, which the wrapping in changeSelection() relies on.
    if (controlsStrings.empty()) controlsStrings = {noReplays};

    add(menuBG);

    grpControls = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpControls);
    for (size_t i = 0; i < controlsStrings.size(); ++i) {
        auto label = std::make_shared<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, controlsStrings[i],
                                                true, false);
        label->isMenuItem = true;
        label->targetY = static_cast<double>(i);
        ScreenFit::listRow(*label);
        grpControls->add(label);
    }

    auto details = [](double y, const std::string& content) {
        auto t = std::make_shared<FlxText>(5, y, 0, content, 12);
        t->scrollFactor.set(0, 0);
        t->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFF000000);
        return t;
    };
    versionShit =
        details(FlxG::height - 34,
                "Replay Loader (ESCAPE TO GO BACK)\nNOTICE!!!! Replays are in a beta stage, and they are "
                "probably not 100% correct. expect misses and other stuff that isn't there!\n");
    // The notice is wider than the screen: it wraps, and the help rises so its last line stays on it.
    ScreenFit::toWidth(*versionShit, 16, FlxG::width - versionShit->x - ScreenFit::margin, 16);
    versionShit->y = ScreenFit::onScreenY(*versionShit, versionShit->y);
    add(versionShit);
    poggerDetails = details(34, "Replay Details - \nnone");
    add(poggerDetails);

    // Needs the rows and poggerDetails to exist; a change of 0 sets the row offsets, the alphas
    // and the first details.
    changeSelection(0);
    MusicBeatState::create();
}

void LoadReplayState::changeSelection(int change) {
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    const int count = static_cast<int>(controlsStrings.size());
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    // False on the placeholder row, which has no entry in detailsOf; the details of an empty
    // replay are shown instead.
    const bool hasFile = curSelected >= 0 && curSelected < static_cast<int>(detailsOf.size());
    poggerDetails->setText(hasFile ? detailsOf[static_cast<size_t>(curSelected)]
                                   : detailsText(Replay("").replay));

    for (int j = 0; j < grpControls->length(); ++j) {
        auto label = grpControls->members[static_cast<size_t>(j)];
        // Zero for the selected row, negative for those above it; only the zero row is fully
        // opaque.
        label->targetY = j - curSelected;
        label->alpha = label->targetY == 0 ? 1 : 0.6;
    }
}

void LoadReplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    if (!PlayerSettings::player1 || !PlayerSettings::player1->controls) return;
    const auto& controls = PlayerSettings::player1->controls;
    if (controls->BACK()) {
        FlxG::switchState(std::make_shared<OptionsMenu>());
        return;
    }
    if (controls->UP_P()) changeSelection(-1);
    if (controls->DOWN_P()) changeSelection(1);

    if (controls->ACCEPT() && controlsStrings[static_cast<size_t>(curSelected)] != noReplays &&
        curSelected < static_cast<int>(actualNames.size())) {
        const std::string& name = actualNames[static_cast<size_t>(curSelected)];
        TRACE("loading " + name);
        auto rep = std::make_shared<Replay>(Replay::LoadReplay(name));
        const json::Value& version = json::get(rep->replay, "replayGameVer");
        // Another format version is refused; the details already say so.
        if (!version.is_string() || version.get<std::string>() != Replay::version) {
            // Cleared here and after a failed chart, so that no replay chosen earlier stays set.
            PlayState::rep = nullptr;
            PlayState::loadRep = false;
            return;
        }
        auto result = loadChartOf(rep->replay, "Replays");
        if (auto* refusal = std::get_if<Refusal>(&result)) {
            lime::Application::current().window.alert(refusal->message, refusal->title);
            PlayState::rep = nullptr;
            PlayState::loadRep = false;
            return;
        }
        auto& chart = std::get<ReplayChart>(result);
        // The fields are set together, and only now that the chart has loaded; the switch comes
        // last so that they are in place for PlayState.
        PlayState::rep = rep;
        PlayState::loadRep = true;
        PlayState::isSM = chart.isSM;
        if (chart.isSM) PlayState::pathToSm = chart.pathToSm;
        // Empty for a normal song, so the music of an earlier SM replay does not linger.
        PlayState::smMusic = chart.isSM && chart.sm ? chart.sm->header.MUSIC : "";
        // Moved out of result, so chart.song must not be used after this.
        PlayState::SONG = std::move(chart.song);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = toInt32Safe(json::getNumber(rep->replay, "songDiff"));
        PlayState::storyWeek = getWeekNumbFromSong(json::getString(rep->replay, "songName"));
        FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    }
}
