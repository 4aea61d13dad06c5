#pragma once
#include <memory>
#include <vector>

#include "render/DrawList.h"

class FlxCamera;

// FlxG.cameras: the camera list in draw order and the default draw targets.
class CameraFrontEnd {
public:
    std::vector<std::shared_ptr<FlxCamera>> list;
    // Objects without their own cameras draw on these.
    std::vector<std::shared_ptr<FlxCamera>> defaults;

    std::shared_ptr<FlxCamera> add(std::shared_ptr<FlxCamera> camera, bool defaultDrawTarget = true);
    void remove(const std::shared_ptr<FlxCamera>& camera, bool destroy = true);
    // Back to one new default camera (FlxG::camera) covering the game.
    void reset(std::shared_ptr<FlxCamera> newCamera = nullptr);
    void setDefaultDrawTarget(const std::shared_ptr<FlxCamera>& camera, bool on);

    void update(double elapsed);
    // The frame's drawing: before the state draws (cameras start empty), and after (each camera's image
    // is drawn, filtered and composited onto the window, fitted to the game area).
    void beginDraw();
    void endDraw();
    void clear();

    // Where the game area sits in the window: scale and offset of game pixels.
    struct GameArea {
        double scale = 1, x = 0, y = 0;
    };
    static GameArea gameArea(int windowWidth, int windowHeight);

private:
    render::DrawList pass;
    void syncDefaults();
};
