/*
 * Keeps scores and combo classes in two static maps keyed by formatSong, and writes the whole map
 * to the save slot when an entry is set. The score operations first post online unless a replay is
 * being watched, then stop if saving is blocked, and last store a result that beats the held one;
 * saveCombo does the same without posting. load has to run before the getters and setters, because
 * writing a map that was not filled from the slot replaces what the slot held.
 */
#include "Highscore.h"

#include "NGio.h"
#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"

std::map<std::string, int> Highscore::songScores;
std::map<std::string, std::string> Highscore::songCombos;

std::string Highscore::formatSong(const std::string& song, int diff) {
    if (diff == 0) return song + "-easy";
    if (diff == 2) return song + "-hard";
    return song;
}

void Highscore::load() {
    const json::Value& scores = FlxG::save.get("songScores");
    // A null entry leaves the map as it is; one that is not an object empties it, and values that
    // are not numbers are skipped.
    if (!scores.is_null()) {
        songScores.clear();
        if (scores.is_object())
            for (const auto& [key, value] : scores.items())
                if (const auto n = json::asNumber(value)) songScores[key] = toInt32Safe(*n);
    }
    const json::Value& combos = FlxG::save.get("songCombos");
    if (!combos.is_null()) {
        songCombos.clear();
        if (combos.is_object())
            for (const auto& [key, value] : combos.items())
                if (value.is_string()) songCombos[key] = value.get<std::string>();
    }
}

void Highscore::setScore(const std::string& key, int score) {
    songScores[key] = score;
    FlxG::save.set("songScores", json::Value(songScores));
    FlxG::save.flush();
}

void Highscore::setCombo(const std::string& key, const std::string& combo) {
    songCombos[key] = combo;
    FlxG::save.set("songCombos", json::Value(songCombos));
    FlxG::save.flush();
}

namespace {

// True when nothing may be stored now.
bool savingBlocked(bool watchingReplay, bool logBotPlay) {
    if (watchingReplay) {
        TRACE("Replay playback: score saving is disabled.");
        return true;
    }
    if (Settings::read(Setting::botplay)) {
        if (logBotPlay) TRACE("BotPlay detected. Score saving is disabled.");
        return true;
    }
    return false;
}

// Every online score board of that name gets the score.
void postOnline(const std::string& board, int score) {
    if (!NGio::isLoggedIn || !NGio::service) return;
    for (const auto& b : NGio::service->scoreBoards())
        if (b.name == board && b.postScore) b.postScore(score, "Uhh meow?");
}

void storeIfHigher(const std::string& key, int score) {
    const auto it = Highscore::songScores.find(key);
    // An equal score is not written again. An absent key takes any score, even 0 or a negative
    // one.
    if (it != Highscore::songScores.end() && it->second >= score) return;
    Highscore::setScore(key, score);
}

} // namespace

void Highscore::saveScore(const std::string& song, int score, int diff, bool watchingReplay) {
    const std::string key = formatSong(song, diff);
    // Bot play still posts; a watched replay is nobody's new score.
    if (!watchingReplay) postOnline(song, score);
    if (savingBlocked(watchingReplay, true)) return;
    storeIfHigher(key, score);
}

void Highscore::saveWeekScore(int week, int score, int diff, bool watchingReplay) {
    // Week 3 at difficulty 2 is stored under "week3-hard", while its online board is "Week 3" at
    // any difficulty.
    const std::string key = formatSong("week" + formatNumber(week), diff);
    if (!watchingReplay) postOnline("Week " + formatNumber(week), score);
    if (savingBlocked(watchingReplay, true)) return;
    storeIfHigher(key, score);
}

void Highscore::saveCombo(const std::string& song, const std::string& rank, int diff, bool watchingReplay) {
    const std::string key = formatSong(song, diff);
    // "(MFC) AAAA:" is cut to "(MFC" and then to "MFC". Without a ")" the text is not cut.
    const std::string combo = strings::replace(rank.substr(0, rank.find(')')), "(", "");
    if (savingBlocked(watchingReplay, false)) return;
    const auto it = songCombos.find(key);
    // Classes compare by number, so "FC" (2) replaces "SDCB" (1) but not "GFC" (3). Text outside
    // the four classes counts as 0, so it is stored only when the key is absent.
    if (it != songCombos.end() && getComboInt(it->second) >= getComboInt(combo)) return;
    setCombo(key, combo);
}

int Highscore::getScore(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    // Reading an unknown song therefore also writes and flushes the save slot.
    if (!songScores.contains(key)) setScore(key, 0);
    return songScores[key];
}

// getScore adds the difficulty suffix, which gives the same key that saveWeekScore stores under.
int Highscore::getWeekScore(int week, int diff) { return getScore("week" + formatNumber(week), diff); }

std::string Highscore::getCombo(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    if (!songCombos.contains(key)) setCombo(key, "");
    return songCombos[key];
}

int Highscore::getComboInt(const std::string& combo) {
    if (combo == "MFC") return 4;
    if (combo == "GFC") return 3;
    if (combo == "FC") return 2;
    if (combo == "SDCB") return 1;
    return 0;
}
