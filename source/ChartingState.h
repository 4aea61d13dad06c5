#pragma once
#include "MusicBeatState.h"

// The chart editor. For now a holding screen: BACK returns to the song.
class ChartingState : public MusicBeatState {
public:
    void create() override;
    void update(double elapsed) override;
};
