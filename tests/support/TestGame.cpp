/*
 * Runs a game against a virtual clock and injected input. The constructor installs the backend and
 * opens its window before it builds the game on a freshly reset stage; the destructor uninstalls
 * the backend last. In between, each step advances the clock and then runs one application frame.
 */
#include "support/TestGame.h"

#include "lime/app/Application.h"
#include "openfl/Lib.h"

TestGame::TestGame(FlxGame::StateFactory initialState, int width, int height) {
    auto be = std::make_unique<backend::HeadlessBackend>();
    // Keep the raw pointer before the move, which leaves `be` null; the installed backend owns the
    // object.
    headless = be.get();
    backend::install(std::move(be));
    backend::WindowAttributes window;
    window.title = "test";
    window.width = width;
    window.height = height;
    headless->openWindow(window);
    logging::clearRecorded();
    logging::startRecording();
    openfl::Lib::reset();
    auto& stage = openfl::Lib::stage();
    stage.stageWidth = width;
    stage.stageHeight = height;
    game = std::make_shared<FlxGame>(width, height, std::move(initialState), 1, 60, 60, true);
    openfl::Lib::current()->addChild(game);
}

TestGame::~TestGame() {
    openfl::Lib::reset();
    game.reset();
    logging::stopRecording();
    logging::clearRecorded();
    backend::uninstall();
}

void TestGame::step(double elapsed) {
    // The clock moves first, so the frame runs at the new time.
    headless->advance(elapsed);
    lime::Application::current().frame();
}

void TestGame::stepFor(double seconds, double fps) {
    double dt = 1.0 / fps;
    // Rounds to the nearest whole frame: 0.99 s at 60 fps gives 59.4 + 0.5, so 59 frames.
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i)
        step(dt);
}

static backend::Event keyEvent(backend::EventType type, int key, double atMs) {
    backend::Event e;
    e.type = type;
    e.key = key;
    e.timestamp = atMs;
    return e;
}

void TestGame::keyDown(int key, double atMs) {
    headless->inject(keyEvent(backend::EventType::KeyDown, key, atMs));
}
void TestGame::keyUp(int key, double atMs) {
    headless->inject(keyEvent(backend::EventType::KeyUp, key, atMs));
}

void TestGame::tap(int key) {
    // Both events carry the same timestamp, as the clock moves only in step().
    keyDown(key, nowMs());
    keyUp(key, nowMs());
}

void TestGame::focusLost() {
    backend::Event e;
    e.type = backend::EventType::FocusLost;
    headless->injectNow(e);
}

void TestGame::focusGained() {
    backend::Event e;
    e.type = backend::EventType::FocusGained;
    headless->injectNow(e);
}

void TestGame::closeWindow() {
    backend::Event e;
    e.type = backend::EventType::Quit;
    headless->injectNow(e);
}
