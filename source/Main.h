#pragma once
#include <cstdint>
#include <memory>

#include "flixel/FlxGame.h"
#include "openfl/display/Sprite.h"

// The root display object: holds the game object and the frame-rate counter. Always child 0 of
// Lib::current().
class Main : public openfl::Sprite {
public:
    Main();

    int gameWidth = 1280;
    int gameHeight = 720;
    FlxGame::StateFactory initialState;
    double zoom = -1;
    int framerate = 120;
    bool skipSplash = true;
    bool startFullscreen = false;
    std::shared_ptr<FlxGame> game;

    static bool watermarks;

    // Makes the one Main and adds it as the first child of the root.
    static void main();
    // The Main at child 0 of the root, or null.
    static Main* get();

    void init();
    void setupGame();

    double getFPSCap() const;
    void setFPSCap(double cap);
    // The frame-rate counter: whole frames per second, shown or hidden, its RGB text colour.
    double getFPS() const;
    void toggleFPS(bool on);
    void changeFPSColor(uint32_t color);
    uint32_t fpsColor() const { return counterColor; }
    bool fpsVisible() const { return counterVisible; }

private:
    openfl::DisplayObject::ListenerHandle addedListener = 0;
    uint32_t counterColor = 0xFFFFFF;
    bool counterVisible = true;
};
