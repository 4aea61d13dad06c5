#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatSubstate.h"

class FlxText;

// The pause overlay: resume, restart the song, or leave it.
class PauseSubState : public MusicBeatSubstate {
public:
    PauseSubState(double x, double y);

    std::vector<std::string> menuItems{"Resume", "Restart Song", "Exit to menu"};
    int curSelected = 0;

    void create() override;
    void update(double elapsed) override;

private:
    std::vector<std::shared_ptr<FlxText>> lines;
    void changeSelection(int change);
};
