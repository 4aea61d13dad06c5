#pragma once
#include <memory>
#include <string>

#include "MusicBeatSubstate.h"
#include "SongClock.h"

class Boyfriend;
class FlxObject;

// The game-over overlay: the player character's death to a loss sound, a looping tune it bobs to, then
// ACCEPT retries the song and BACK leaves it.
class GameOverSubstate : public MusicBeatSubstate {
public:
    GameOverSubstate(double x, double y);

    std::shared_ptr<Boyfriend> bf;
    std::shared_ptr<FlxObject> camFollow;
    std::string stageSuffix;
    bool startVibin = false;
    bool isEnding = false;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void endBullshit();

private:
    double x, y;
    SongClock songClock;
};
