#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"

class FlxState;

namespace backend {
struct Event;
}

// The game object: owns the current state and runs the frame steps.
class FlxGame : public openfl::Sprite {
public:
    using StateFactory = std::function<std::shared_ptr<FlxState>()>;

    template <class T>
    static StateFactory factoryOf() {
        return [] { return std::make_shared<T>(); };
    }

    // zoom <= 0 fits the game to the stage: zoom = min(stageW/w, stageH/h), size = ceil(stage/zoom).
    // Adding it to the stage creates the first state at once.
    FlxGame(int gameWidth, int gameHeight, StateFactory initialState, double zoom = 1,
            int updateFramerate = 60, int drawFramerate = 60, bool skipSplash = true,
            bool startFullscreen = false);
    ~FlxGame() override;

    // Fits the game to the stage keeping whole game pixels: zoom = the smaller of the two ratios, and the
    // game grows in the other direction (ceil(stage / zoom)) instead of leaving bars.
    static double fitToStage(int stageWidth, int stageHeight, int& gameWidth, int& gameHeight);

    std::shared_ptr<FlxState> state() const { return current; }
    // Whole ms since the game started.
    int ticks = 0;
    // The backend clock's time (ms) when this frame's update began: the moment everything a frame
    // positions (notes, beats) is shown for. Key events delivered this frame are stamped at or before it.
    double frameClockMs() const { return lastMs; }
    double zoom = 1;

    // From FlxG::switchState: consulted at once on the main thread, at the next frame start otherwise.
    void requestSwitch(std::shared_ptr<FlxState> next);

    // Frames whose input has come in so far (0 before the first). It moves on after a frame's pending
    // switch and before its events, so anything asked for while it reads one value saw the same presses.
    uint64_t inputFrame() const { return inputFrames; }

    void render() override;

private:
    StateFactory initial;
    std::shared_ptr<FlxState> current;
    std::thread::id mainThread;
    std::mutex switchMutex;
    std::shared_ptr<FlxState> requested;
    bool requestNeedsConsult = false;
    double startMs = 0;
    double lastMs = 0;
    bool lostFocus = false;
    bool startFullscreen;
    uint64_t inputFrames = 0;
    openfl::Stage* hookedStage = nullptr;

    void onAddedToStage();
    void onRemovedFromStage();
    void frameStart();
    void takeSwitch();
    void onBackendEvent(const backend::Event& e);
    void step();
    bool consultSwitch(const std::shared_ptr<FlxState>& next);
    void performSwitch(std::shared_ptr<FlxState> next);
    void shutdown();
};
