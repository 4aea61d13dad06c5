#pragma once
#include <memory>

#include "MusicBeatSubstate.h"

class Boyfriend;

// The game-over overlay: the player character's death, then ACCEPT retries and BACK leaves.
class GameOverSubstate : public MusicBeatSubstate {
public:
    GameOverSubstate(double x, double y);

    std::shared_ptr<Boyfriend> bf;
    bool isEnding = false;

    void create() override;
    void update(double elapsed) override;

private:
    double x, y;
    bool loopStarted = false;
};
