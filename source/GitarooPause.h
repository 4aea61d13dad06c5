#pragma once
#include <memory>

#include "MusicBeatState.h"

class FlxSprite;

// The rare pause screen: the song is abandoned; replay starts it again, cancel goes to the main menu.
class GitarooPause : public MusicBeatState {
public:
    std::shared_ptr<FlxSprite> replayButton;
    std::shared_ptr<FlxSprite> cancelButton;
    bool replaySelect = false;

    void create() override;
    void update(double elapsed) override;
    // Moves the selection to the other button.
    void changeThing();
};
