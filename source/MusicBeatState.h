#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flixel/addons/ui/FlxUIState.h"

class Controls;

// The base of every full screen: turns the song clock into steps and beats and calls stepHit/beatHit,
// and keeps the frame-rate cap and the counter's rainbow colour.
class MusicBeatState : public FlxUIState {
public:
    explicit MusicBeatState(std::shared_ptr<TransitionData> transIn = nullptr,
                            std::shared_ptr<TransitionData> transOut = nullptr);

    double lastBeat = 0;
    double lastStep = 0;
    int curStep = 0;
    int curBeat = 0;
    double curDecimalBeat = 0;
    // Objects added while "optimize" is on.
    std::vector<std::shared_ptr<FlxBasic>> assets;
    std::array<uint32_t, 7> array = {0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00,
                                     0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000};
    int skippedFrames = 0;

    static int currentColor;

    // Player one's controls (PlayerSettings::player1); null before PlayerSettings::init.
    std::shared_ptr<Controls> controls() const;

    void create() override;
    void update(double elapsed) override;
    std::shared_ptr<FlxBasic> add(std::shared_ptr<FlxBasic> obj) override;

    virtual void stepHit();
    virtual void beatHit() {}

    void updateBeat();
    // The step at the song position by the tempo-change map, counting an entry from its own time on.
    int updateCurStep();
    void clean();
    void fancyOpenURL(const std::string& url);
};
