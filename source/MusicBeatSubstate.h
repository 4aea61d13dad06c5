#pragma once
#include <memory>

#include "flixel/FlxSubState.h"

class Controls;

// The base of the pause and game-over overlays: its own beat clock by the tempo-change map.
class MusicBeatSubstate : public FlxSubState {
public:
    MusicBeatSubstate() = default;

    double lastBeat = 0;
    double lastStep = 0;
    int curStep = 0;
    int curBeat = 0;

    // Player one's controls (PlayerSettings::player1); null before PlayerSettings::init.
    std::shared_ptr<Controls> controls() const;

    void update(double elapsed) override;
    void stepHit();
    virtual void beatHit() {}
    void updateBeat();
    // As the full screen's, but an entry counts only after its own time.
    int updateCurStep();
};
