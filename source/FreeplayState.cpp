/*
 * Builds the free-play song list, shows it as a scrolling menu and hands the chosen chart to the
 * play screen. create calls discoverSongs, which fills the static songs and songData; the two are
 * joined by song name, and curSelected and curDifficulty index into them. update turns key and pad
 * presses into changeSelection and changeDiff, which refresh the score, the rating and, for a new
 * song, the music. startSong copies the selected chart into PlayState's static fields before it
 * switches state. The helpers that read the selection expect a non-empty list, so their callers
 * check for that first.
 */
#include "FreeplayState.h"

#include <algorithm>

#include "Alphabet.h"
#include "Conductor.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "DiffCalc.h"
#include "DiffOverview.h"
#include "DiscordClient.h"
#include "HealthIcon.h"
#include "Highscore.h"
#include "KeyBinds.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "Paths.h"
#include "PlayState.h"
#include "Settings.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepad.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "lime/app/Application.h"
#include "openfl/utils/Assets.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

std::vector<SongMetadata> FreeplayState::songs;
int FreeplayState::curSelected = 0;
int FreeplayState::curDifficulty = 1;
bool FreeplayState::openedPreview = false;
std::map<std::string, FreeplayState::Charts> FreeplayState::songData;
// Replaceable rating function, called by showScoreAndRating on each refresh where the selected
// difficulty has a chart.
std::function<std::string(const json::Value&)> FreeplayState::rateChart = [](const json::Value& chart) {
    return formatNumber(DiffCalc::CalculateDiff(chart));
};

namespace {

const std::string smFolder = "assets/sm";

// The whole trimmed text must be a decimal number: " 3 " gives 3, while an empty text or "3a"
// gives week 0.
int weekOf(const std::string& text) {
    const std::string t = strings::trim(text);
    if (t.empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0') return 0;
    return toInt32Safe(static_cast<double>(v));
}

// A number that difficultyFromInt has no name for counts as not available, which lets changeDiff
// pass an out-of-range number without checking it first.
bool hasDiff(const SongMetadata& song, int diff) {
    const auto name = CoolUtil::difficultyFromInt(diff);
    return name && std::find(song.diffs.begin(), song.diffs.end(), *name) != song.diffs.end();
}

} // namespace

std::shared_ptr<FlxState> FreeplayState::freshInstance() const { return std::make_shared<FreeplayState>(); }

std::string FreeplayState::songKey(const std::string& songName) { return PlayState::highscoreName(songName); }

// The range check protects the three-place array from a bad index. A chart that fails to load is
// only traced and its place stays empty; startSong later reports that to the player.
void FreeplayState::loadDiff(int diff, const std::string& key, const std::string& songName, Charts& charts) {
    if (diff < 0 || diff > 2) return;
    try {
        charts[static_cast<size_t>(diff)] = Song::loadFromJson(Highscore::formatSong(key, diff), songName);
    } catch (const std::exception& e) {
        TRACE("cannot load " + Highscore::formatSong(key, diff) + ": " + e.what());
    }
}

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter) {
    songs.emplace_back(songName, weekNum, songCharacter);
}

// One character serves every song of the week. With several, each song takes the one at its own
// index, and songs beyond the end fall back to the first: three songs with {"dad", "mom"} get dad,
// mom, dad. The character list must hold at least one name, because front() is read in the
// fallback.
void FreeplayState::addWeek(const std::vector<std::string>& songList, int weekNum,
                            const std::vector<std::string>& songCharacters) {
    for (size_t i = 0; i < songList.size(); ++i) {
        const std::string& ch = songCharacters.size() == 1 || i >= songCharacters.size()
                                    ? songCharacters.front()
                                    : songCharacters[i];
        addSong(songList[i], weekNum, ch);
    }
}

// A list file that cannot be read leaves lines empty instead of ending the search, so the
// StepMania folders are still looked through. Both static containers are emptied first, otherwise
// a second visit to the menu would add every song again.
void FreeplayState::discoverSongs() {
    std::vector<std::string> lines;
    try {
        lines = CoolUtil::coolTextFile(Paths::txt("data/freeplaySonglist"));
    } catch (const std::exception& e) {
        TRACE(std::string("no free-play list: ") + e.what());
    }
    songData.clear();
    songs.clear();
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // A row is name:icon:week, and the last two parts may be left out. "Some Song:dad:2" gives
        // icon dad and week 2; "Some Song" alone gives an empty icon name and week 0.
        const std::vector<std::string> parts = strings::split(line, ":");
        SongMetadata meta(parts[0], parts.size() > 2 ? weekOf(parts[2]) : 0,
                          parts.size() > 1 ? parts[1] : "");
        const std::string key = songKey(meta.songName);
        // The files the chart loader itself would read (its lower-case folder and name rule).
        auto exists = [&](int diff) {
            return openfl::Assets::exists(Paths::chart(Highscore::formatSong(key, diff), meta.songName),
                                          openfl::AssetType::TEXT);
        };
        // The order Hard, Easy, Normal matters: changeSelection jumps to the first entry when a
        // song has fewer than three charts. A song with Normal and Hard therefore opens on Hard,
        // and one with Easy and Normal on Easy.
        std::vector<std::string> found;
        if (exists(2)) found.push_back("Hard");
        if (exists(0)) found.push_back("Easy");
        if (exists(1)) found.push_back("Normal");
        if (found.empty()) {
            lime::Application::current().window.alert("No difficulties found for chart, skipping.",
                                                      meta.songName + " Chart");
            continue;
        }
        Charts charts;
        // Only difficulties whose file was found are loaded; the other places stay empty, in step
        // with meta.diffs.
        for (int diff = 0; diff < 3; ++diff) {
            const auto name = CoolUtil::difficultyFromInt(diff);
            if (std::find(found.begin(), found.end(), *name) != found.end())
                loadDiff(diff, key, meta.songName, charts);
        }
        meta.diffs = found;
        if (found.size() < 3) TRACE("I ONLY FOUND " + strings::join(found, ","));
        songData[meta.songName] = std::move(charts);
        TRACE("loaded diffs for " + meta.songName);
        // The move comes last because meta.songName is still read by the lines above.
        songs.push_back(std::move(meta));
    }
    discoverStepMania();
}

// Looks one level deep: each folder under the StepMania root is one place to search, and each
// valid .sm file in it becomes a song of its own. A file that cannot be used is skipped without
// stopping the rest.
void FreeplayState::discoverStepMania() {
    TRACE("tryin to load sm files");
    const std::string root = sys::FileSystem::cwdPath() + "/" + smFolder;
    if (!sys::FileSystem::isDirectory(root)) return;
    for (const std::string& folder : sys::FileSystem::readDirectory(root)) {
        TRACE(folder);
        const std::string dir = root + "/" + folder;
        if (!sys::FileSystem::isDirectory(dir) || !sys::FileSystem::isSafeName(folder)) continue;
        TRACE("Reading SM file dir " + folder);
        for (const std::string& file : sys::FileSystem::readDirectory(dir)) {
            // name follows what the file is called on disk after the attempted rename: "my
            // song.sm" becomes "my_song.sm". It keeps the old name if the target already exists or
            // the rename fails, so the path built below still points at a real file. This applies
            // to every entry of the folder, not just the .sm files.
            std::string name = file;
            if (file.find(' ') != std::string::npos) {
                const std::string target = strings::replace(file, " ", "_");
                if (sys::FileSystem::exists(dir + "/" + target))
                    TRACE("not renaming " + folder + "/" + file + ": " + target + " is already there");
                else if (sys::FileSystem::rename(dir + "/" + file, dir + "/" + target))
                    name = target;
            }
            // Testing the old name is enough, since the rename only touches spaces and leaves the
            // ending alone.
            if (!strings::endsWith(file, ".sm")) continue;
            TRACE("reading " + file);
            const auto path = smTools::SMFile::pathOf(folder, name);
            const auto converted = smTools::SMFile::convertedPathOf(folder);
            if (!path || !converted) continue;
            // The parsed file is shared with the song's metadata, because playSelectedMusic and
            // startSong read the music name from its header later.
            auto sm = std::make_shared<smTools::SMFile>(smTools::SMFile::loadFile(*path));
            if (!sm->isValid) continue;
            TRACE("Converting " + sm->header.TITLE);
            const std::string text = sm->convertToGRB(*converted);
            json::Value chart;
            try {
                chart = Song::loadFromJsonRAW(text);
            } catch (const std::exception& e) {
                TRACE(std::string("cannot read the converted chart: ") + e.what());
                continue;
            }
            songs.emplace_back(sm->header.TITLE, 0, "sm", sm, smFolder + "/" + folder);
            // The one converted chart fills all three places, so whichever difficulty is current
            // finds a chart.
            songData[sm->header.TITLE] = Charts{chart, chart, chart};
        }
    }
}

void FreeplayState::create() {
    clean();
    discoverSongs();
    // curSelected is static and survives from the last visit, while the list has just been rebuilt
    // and may be shorter.
    if (curSelected >= static_cast<int>(songs.size())) curSelected = 0;
    DiscordClient::changePresence("In the Freeplay Menu", "");

    persistentUpdate = true;
    auto bg = std::make_shared<FlxSprite>();
    bg->loadGraphic(Paths::image("menuBGBlue"));
    bg->antialiasing = Settings::read(Setting::antialiasing);
    add(bg);

    grpSongs = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpSongs);
    // Rows and icons are added in the order of songs, so one index fits all three lists;
    // changeSelection relies on this for highlighting.
    for (size_t i = 0; i < songs.size(); ++i) {
        auto songText =
            std::make_shared<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), songs[i].songName, true, false);
        songText->isMenuItem = true;
        songText->targetY = static_cast<double>(i);
        grpSongs->add(songText);
        auto icon = std::make_shared<HealthIcon>(songs[i].songCharacter);
        icon->sprTracker = songText;
        iconArray.push_back(icon);
        add(icon);
    }

    scoreText = std::make_shared<FlxText>(FlxG::width * 0.7, 5, 0, "", 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, 0xFFFFFFFF, "right");
    auto scoreBG = std::make_shared<FlxSprite>(scoreText->x - 6, 0);
    scoreBG->makeGraphic(toInt32Safe(FlxG::width * 0.35), 105, 0xFF000000);
    scoreBG->alpha = 0.6;
    add(scoreBG);
    diffText = std::make_shared<FlxText>(scoreText->x, scoreText->y + 36, 0, "", 24);
    diffText->setFont(scoreText->font());
    add(diffText);
    diffCalcText = std::make_shared<FlxText>(scoreText->x, scoreText->y + 66, 0, "", 24);
    diffCalcText->setFont(scoreText->font());
    add(diffCalcText);
    previewtext =
        std::make_shared<FlxText>(scoreText->x, scoreText->y + 94, 0,
                                  std::string(KeyBinds::gamepad ? "X" : "SPACE") + " to preview", 24);
    previewtext->setFont(scoreText->font());
    comboText = std::make_shared<FlxText>(diffText->x + 100, diffText->y, 0, "", 24);
    comboText->setFont(diffText->font());
    add(comboText);
    add(scoreText);

    // With a change of 0 these calls only refresh: they fill the score, rating and difficulty
    // texts, start the music and highlight the row. They must come after the texts, rows and icons
    // have been made, because they write to them.
    changeSelection();
    changeDiff();
    MusicBeatState::create();
}

void FreeplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    // Brings the volume into the range 0.7 to 0.8 at 0.5 per second. A listed song starts at 0 and
    // reaches 0.7 after about 1.4 seconds; a StepMania song starts at 1 and sinks to 0.8 in about
    // 0.4 seconds.
    if (auto& music = FlxG::sound.music) {
        if (music->volume < 0.7) music->volume += 0.5 * FlxG::elapsed;
        if (music->volume > 0.8) music->volume -= 0.5 * FlxG::elapsed;
    }
    // Each frame closes 40% of the gap, so a climb from 0 to 1000 shows 400, 640, 784 and so on.
    // The snap within 10 points is needed because floor would stall a rising score just short of
    // its goal: 998 + 0.8 rounds down to 998 again.
    lerpScore = toInt32Safe(std::floor(lerpScore + (intendedScore - lerpScore) * 0.4));
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    scoreText->setText("PERSONAL BEST:" + formatNumber(lerpScore));
    comboText->setText(combo + "\n");

    if (auto pad = FlxG::gamepads.lastActive) {
        if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) changeSelection(-1);
        if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) changeSelection(1);
        if (pad->justPressed(FlxGamepadInputID::DPAD_LEFT)) changeDiff(-1);
        if (pad->justPressed(FlxGamepadInputID::DPAD_RIGHT)) changeDiff(1);
    }
    if (FlxG::keys.justPressed(FlxKey::UP)) changeSelection(-1);
    if (FlxG::keys.justPressed(FlxKey::DOWN)) changeSelection(1);
    if (FlxG::keys.justPressed(FlxKey::LEFT)) changeDiff(-1);
    if (FlxG::keys.justPressed(FlxKey::RIGHT)) changeDiff(1);

    auto c = controls();
    // Returning here keeps an ENTER press in the same frame from also starting a song.
    if (c && c->BACK()) {
        FlxG::switchState(std::make_shared<MainMenuState>());
        return;
    }
    if (FlxG::keys.justPressed(FlxKey::ENTER)) startSong();
}

// Nothing on PlayState changes until the chart has been converted, so a failure leaves the menu
// usable and returns false.
bool FreeplayState::startSong() {
    if (songs.empty()) return false;
    const SongMetadata& song = songs[static_cast<size_t>(curSelected)];
    auto& place = songData[song.songName][static_cast<size_t>(curDifficulty)];
    if (!place) {
        // A listed difficulty whose chart failed to load; an unlisted one is never selected.
        if (hasDiff(song, curDifficulty))
            lime::Application::current().window.alert("Failed to load the song! Does the JSON exist?",
                                                      song.songName + " Chart");
        return false;
    }
    try {
        // Works on a copy, so the chart in songData stays as loaded whatever the conversion does
        // to its argument.
        json::Value chart = *place;
        PlayState::SONG = Song::conversionChecks(chart);
    } catch (const std::exception& e) {
        TRACE(std::string("cannot prepare the chart: ") + e.what());
        lime::Application::current().window.alert("Failed to load the song! Does the JSON exist?",
                                                  song.songName + " Chart");
        return false;
    }
    // These static fields are how the play screen learns what to play, so they are all set before
    // the state switch.
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = song.week;
    TRACE("CUR WEEK" + formatNumber(song.week));
    if (song.songCharacter == "sm") {
        PlayState::isSM = true;
        PlayState::pathToSm = song.path;
        // The play screen takes the music from the .sm read here: reading the file again there would
        // replace the chart's tempo segments.
        PlayState::smMusic = song.sm ? song.sm->header.MUSIC : "";
    } else {
        PlayState::isSM = false;
        // Cleared so that the music name of an earlier StepMania song does not stay behind.
        PlayState::smMusic.clear();
    }
    LoadingState::loadAndSwitchState(std::make_shared<PlayState>(), false);
    clean();
    return true;
}

// Sets only the target score; update then moves the shown number towards it. A difficulty without
// a chart is rated "0".
void FreeplayState::showScoreAndRating() {
    const SongMetadata& song = songs[static_cast<size_t>(curSelected)];
    const std::string key = songKey(song.songName);
    intendedScore = Highscore::getScore(key, curDifficulty);
    combo = Highscore::getCombo(key, curDifficulty);
    const auto& place = songData[song.songName][static_cast<size_t>(curDifficulty)];
    diffCalcText->setText("RATING: " + (place ? rateChart(*place) : std::string("0")));
    diffText->setText(strings::toUpper(CoolUtil::difficultyFromInt(curDifficulty).value_or("")));
}

// For a StepMania song the music is read from disk as bytes; if its path is refused or the file
// cannot be read, the method returns and whatever was playing goes on. Other songs start at volume
// 0 and are faded in by update.
void FreeplayState::playSelectedMusic() {
    const SongMetadata& song = songs[static_cast<size_t>(curSelected)];
    if (song.songCharacter == "sm" && song.sm) {
        // Takes the part after the last slash: "assets/sm/Foo" gives "Foo".
        const std::string folder = song.path.substr(song.path.rfind('/') + 1);
        // The music file must sit in the song's own folder.
        const auto file = smTools::SMFile::pathOf(folder, song.sm->header.MUSIC);
        TRACE("Loading " + song.path + "/" + song.sm->header.MUSIC);
        if (!file) return;
        auto bytes = sys::File::getBytes(sys::FileSystem::cwdPath() + "/" + *file);
        if (!bytes) return;
        auto sound = std::make_shared<FlxSound>();
        sound->loadFromBytes(std::move(*bytes), true);
        FlxG::sound.playMusic(sound, 1, true);
    } else {
        FlxG::sound.playMusic(Paths::inst(song.songName), 0);
    }
}

// The selection wraps at both ends: with five songs, one step down from 4 goes to 0 and one step
// up from 0 goes to 4.
void FreeplayState::changeSelection(int change) {
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    if (songs.empty()) return;
    curSelected += change;
    const int count = static_cast<int>(songs.size());
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    const SongMetadata& song = songs[static_cast<size_t>(curSelected)];
    // A song with one or two charts moves the difficulty to its first listed one; a song with all
    // three keeps the player's choice. This has to happen before the score, rating and tempo are
    // looked up, since they all use curDifficulty.
    if (!song.diffs.empty() && song.diffs.size() != 3) {
        if (song.diffs[0] == "Easy")
            curDifficulty = 0;
        else if (song.diffs[0] == "Hard")
            curDifficulty = 2;
        else if (song.diffs[0] == "Normal")
            curDifficulty = 1;
    }
    showScoreAndRating();
    playSelectedMusic();
    const auto& place = songData[song.songName][static_cast<size_t>(curDifficulty)];
    // Without a numeric bpm the Conductor keeps the tempo it had.
    if (place && (*place).contains("bpm") && (*place)["bpm"].is_number())
        Conductor::changeBPM((*place)["bpm"].get<double>());

    // The open preview follows the selection.
    if (openedPreview) {
        closeSubState();
        openSubState(std::make_shared<DiffOverview>());
    }

    for (auto& icon : iconArray)
        icon->alpha = 0.6;
    if (static_cast<size_t>(curSelected) < iconArray.size())
        iconArray[static_cast<size_t>(curSelected)]->alpha = 1;
    // targetY is the row's distance from the selection: with row 2 selected, row 0 gets -2 and row
    // 2 gets 0. The index is turned into a double before subtracting, because an unsigned result
    // could not go below zero.
    for (size_t i = 0; i < grpSongs->members.size(); ++i) {
        auto& row = grpSongs->members[i];
        if (!row) continue;
        row->targetY = static_cast<double>(i) - curSelected;
        row->setAlpha(row->targetY == 0 ? 1 : 0.6);
    }
}

// Refuses a step to a difficulty the song does not list, so the number stays put at either end
// instead of wrapping.
void FreeplayState::changeDiff(int change) {
    if (songs.empty()) return;
    const SongMetadata& song = songs[static_cast<size_t>(curSelected)];
    if (!hasDiff(song, curDifficulty + change)) return;
    curDifficulty += change;
    showScoreAndRating();
}
