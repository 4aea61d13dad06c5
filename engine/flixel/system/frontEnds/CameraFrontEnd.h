#pragma once
#include <memory>
#include <vector>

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
    // The frame's drawing: before the state draws, and after (composite and present).
    void beginDraw();
    void endDraw();
    void clear();
};
