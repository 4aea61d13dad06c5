#include "flixel/system/frontEnds/CameraFrontEnd.h"

#include <algorithm>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

std::shared_ptr<FlxCamera> CameraFrontEnd::add(std::shared_ptr<FlxCamera> camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    if (std::find(list.begin(), list.end(), camera) == list.end()) list.push_back(camera);
    setDefaultDrawTarget(camera, defaultDrawTarget);
    return camera;
}

void CameraFrontEnd::remove(const std::shared_ptr<FlxCamera>& camera, bool destroy) {
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
    defaults.erase(std::remove(defaults.begin(), defaults.end(), camera), defaults.end());
    if (destroy && camera) camera->destroy();
    if (FlxG::camera == camera) FlxG::camera = list.empty() ? nullptr : list.front();
}

void CameraFrontEnd::setDefaultDrawTarget(const std::shared_ptr<FlxCamera>& camera, bool on) {
    auto it = std::find(defaults.begin(), defaults.end(), camera);
    if (on && it == defaults.end()) defaults.push_back(camera);
    if (!on && it != defaults.end()) defaults.erase(it);
}

void CameraFrontEnd::reset(std::shared_ptr<FlxCamera> newCamera) {
    clear();
    if (!newCamera) newCamera = std::make_shared<FlxCamera>(0, 0, FlxG::width, FlxG::height);
    FlxG::camera = newCamera;
    add(newCamera);
}

void CameraFrontEnd::clear() {
    for (auto& c : list)
        c->destroy();
    list.clear();
    defaults.clear();
    FlxG::camera = nullptr;
}

void CameraFrontEnd::update(double elapsed) {
    for (size_t i = 0; i < list.size(); ++i) {
        auto cam = list[i];
        if (cam->exists && cam->active) cam->update(elapsed);
    }
}

void CameraFrontEnd::beginDraw() {}
void CameraFrontEnd::endDraw() {}
