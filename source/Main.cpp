/*
 * Builds the game once the root object is on the stage: init runs straight from the constructor or
 * from the added-to-stage event, then setupGame creates the FlxGame, starting on Caching, and lays
 * the frame-rate counter over it. An exit handler shuts down Discord and the video opener. The
 * remaining methods pass frame-rate settings on to the stage or the counter.
 */
#include "Main.h"

#include "Caching.h"
#include "DiscordClient.h"
#include "Settings.h"
#include "VideoOpener.h"
#include "flixel/FlxG.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"

bool Main::watermarks = true;

Main::Main() {
    if (stage())
        init();
    else
        addedListener =
            addEventListener(openfl::Event::ADDED_TO_STAGE, [this](const openfl::Event&) { init(); });
}

void Main::main() { openfl::Lib::current()->addChild(std::make_shared<Main>()); }

Main* Main::get() { return dynamic_cast<Main*>(openfl::Lib::current()->getChildAt(0).get()); }

void Main::init() {
    // Dropped on the first event, so that being added to a stage again doesn't build a second
    // game.
    if (addedListener) {
        removeEventListener(addedListener);
        addedListener = 0;
    }
    setupGame();
}

void Main::setupGame() {
    auto& st = openfl::Lib::stage();
    if (zoom == -1) zoom = FlxGame::fitToStage(st.stageWidth, st.stageHeight, gameWidth, gameHeight);
    initialState = FlxGame::factoryOf<Caching>();
    game = std::make_shared<FlxGame>(gameWidth, gameHeight, initialState, zoom, framerate, framerate,
                                     skipSplash, startFullscreen);
    addChild(game);
    DiscordClient::initialize();
    lime::Application::current().onExit.add([](int) {
        DiscordClient::shutdown();
        VideoOpener::shutdown();
    });
    fpsCounter = std::make_shared<openfl::FPS>(10, 3, 0xFFFFFF);
    addChild(fpsCounter);
    fpsCounter->visible = Settings::read(Setting::fps);
}

double Main::getFPSCap() const { return openfl::Lib::stage().frameRate(); }

void Main::setFPSCap(double cap) { openfl::Lib::stage().setFrameRate(cap); }

double Main::getFPS() const { return fpsCounter ? fpsCounter->currentFPS : 0; }

void Main::toggleFPS(bool on) {
    if (fpsCounter) fpsCounter->visible = on;
}

void Main::changeFPSColor(uint32_t color) {
    // Drops the alpha byte: 0xFFFD719B becomes 0xFD719B.
    if (fpsCounter) fpsCounter->setTextColor(color & 0xFFFFFF);
}
