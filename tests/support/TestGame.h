#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "core/Log.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"

// A headless game for screen tests: a virtual clock stepped by hand, injected input, recorded alerts and
// log lines. One at a time; it takes the whole framework down again when it goes.
class TestGame {
public:
    explicit TestGame(FlxGame::StateFactory initialState, int width = 1280, int height = 720);
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    template <class T>
    static std::unique_ptr<TestGame> start() {
        return std::make_unique<TestGame>(FlxGame::factoryOf<T>());
    }

    // One frame of the given seconds.
    void step(double elapsed = 1.0 / 60);
    // Frames of 1/fps seconds until the given time has passed.
    void stepFor(double seconds, double fps = 60);

    // Key events at game-clock ms; delivered at the first step that reaches them.
    void keyDown(int key, double atMs);
    void keyUp(int key, double atMs);
    // Down now, up at the next step's time.
    void tap(int key);
    void focusLost();
    void focusGained();
    void closeWindow();

    double nowMs() { return headless->nowMs(); }
    std::shared_ptr<FlxState> state() const { return game->state(); }
    template <class T>
    std::shared_ptr<T> stateAs() const {
        return std::dynamic_pointer_cast<T>(game->state());
    }
    const std::vector<backend::Alert>& alerts() const { return headless->alerts(); }
    std::vector<logging::LogLine> logLines() const { return logging::recorded(); }
    bool logged(const std::string& text) const { return logging::recordedContains(text); }

    backend::HeadlessBackend& backend() { return *headless; }
    FlxGame& flxGame() { return *game; }

private:
    backend::HeadlessBackend* headless = nullptr;
    std::shared_ptr<FlxGame> game;
};
