#pragma once
#include <map>
#include <string>

// Best scores per song and week and best combo classes per song, by difficulty, mirrored into the save
// slot ("songScores", "songCombos") on every change.
//
// The save operations take `watchingReplay`: a replay being played back stores nothing (pass
// PlayState::loadRep).
class Highscore {
public:
    static std::map<std::string, int> songScores;
    static std::map<std::string, std::string> songCombos;

    // The song followed by "-easy" at difficulty 0, "-hard" at 2, nothing otherwise.
    static std::string formatSong(const std::string& song, int diff);

    static void load();
    static void setScore(const std::string& key, int score);
    static void setCombo(const std::string& key, const std::string& combo);

    // Only a strictly higher score replaces a stored one; nothing is stored with the "botplay" setting on.
    static void saveScore(const std::string& song, int score = 0, int diff = 0, bool watchingReplay = false);
    static void saveWeekScore(int week = 1, int score = 0, int diff = 0, bool watchingReplay = false);
    // `rank` is a letter rank such as "(MFC) AAAA:"; its class ("MFC") is stored when it ranks higher.
    static void saveCombo(const std::string& song, const std::string& rank, int diff = 0,
                          bool watchingReplay = false);

    // An absent key is stored first (0 or ""), as the menus expect.
    static int getScore(const std::string& song, int diff);
    static int getWeekScore(int week, int diff);
    static std::string getCombo(const std::string& song, int diff);

    // "MFC" 4, "GFC" 3, "FC" 2, "SDCB" 1, anything else 0.
    static int getComboInt(const std::string& combo);
};
