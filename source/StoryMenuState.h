#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "SongClock.h"
#include "flixel/group/FlxGroup.h"

class FlxSprite;
class FlxText;
class MenuCharacter;
class MenuItem;
class MP4Handler;

// Story mode: pick a week and a difficulty, see the week's best score, and play the week's songs in a row.
class StoryMenuState : public MusicBeatState {
public:
    static std::vector<bool> weekUnlocked;
    static std::vector<std::vector<std::string>> weekData();
    static void unlockNextWeek(int week);

    StoryMenuState();

    std::shared_ptr<FlxText> scoreText;
    int curDifficulty = 1;
    std::vector<std::vector<std::string>> weekCharacters;
    std::vector<std::string> weekNames;
    std::shared_ptr<FlxText> txtWeekTitle;
    int curWeek = 0;
    std::shared_ptr<FlxText> txtTracklist;
    std::shared_ptr<FlxTypedGroup<MenuItem>> grpWeekText;
    std::shared_ptr<FlxTypedGroup<MenuCharacter>> grpWeekCharacters;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> grpLocks;
    std::shared_ptr<FlxGroup> difficultySelectors;
    std::shared_ptr<FlxSprite> sprDifficulty;
    std::shared_ptr<FlxSprite> leftArrow;
    std::shared_ptr<FlxSprite> rightArrow;
    bool isCutscene = false;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    int lerpScore = 0;
    int intendedScore = 0;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    std::shared_ptr<FlxState> freshInstance() const override;

    void changeWeek(int change = 0);
    void changeDifficulty(int change = 0);
    void updateText();
    void selectWeek();
    std::vector<bool> unlockWeeks() const;

    bool weekIsUnlocked(int week) const;
    // One frame of the shown score's approach to the stored one.
    static int easeScore(int shown, int target, double factor);

private:
    SongClock songClock;
    // The week's intro film, which opens the song when it ends.
    void playIntroVideo(const std::shared_ptr<MP4Handler>& video);
    void updateItems();
};
