#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/group/FlxSpriteGroup.h"

class FlxSound;
class FlxText;
class FlxTypeText;

// The pixel week's conversation box: types one line at a time with the speaker's portrait and moves on
// at each accept press; after the last line it fades out and calls finishThing once.
class DialogueBox : public FlxTypedSpriteGroup<FlxSprite> {
public:
    explicit DialogueBox(bool talkingRight = true, std::vector<std::string> dialogueList = {});

    std::shared_ptr<FlxSprite> box;
    std::string curCharacter;
    std::vector<std::string> dialogueList;
    std::shared_ptr<FlxTypeText> swagDialogue;
    std::shared_ptr<FlxText> dropText;
    // Always set: the creator replaces it; the default does nothing.
    std::function<void()> finishThing = [] {};
    std::shared_ptr<FlxSprite> portraitLeft, portraitRight, handSelect, bgFade;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool isEnding = false;
    // The conversation music ("senpai" and "thorns"), from the box's first frame on screen.
    std::shared_ptr<FlxSound> music;

    void update(double elapsed) override;
    void destroy() override;

    void cleanDialog();
    void startDialogue();

    // Splits ":speaker:text" into the speaker and the trimmed text.
    static std::pair<std::string, std::string> splitLine(const std::string& line);

private:
    std::string song;
    bool finished = false;
    std::vector<std::shared_ptr<class FlxTimer>> timers;
    bool musicStarted = false;
    void startMusic();
    void startEnding();
    void finish();
};
