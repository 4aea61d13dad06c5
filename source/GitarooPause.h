#pragma once
#include "MusicBeatState.h"

// The rare pause screen. ACCEPT goes back into the song.
class GitarooPause : public MusicBeatState {
public:
    void create() override;
    void update(double elapsed) override;
};
