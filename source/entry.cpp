#include <cstdint>
#include <stdexcept>

#include "Main.h"
#include "backend/Backend.h"
#include "flixel/FlxG.h"
#include "lime/app/Application.h"
#include "lime/app/Guard.h"
#include "openfl/Lib.h"

// Ask machines with two graphics processors to run the game on the discrete one.
extern "C" {
__attribute__((visibility("default"))) uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) int32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

int run() {
    backend::install(backend::createFromEnvironment());
    backend::WindowAttributes window;
    window.title = "VS. Mirefang";
    window.width = 1280;
    window.height = 720;
    window.resizable = true;
    window.fullscreen = false;
    if (!backend::current().openWindow(window)) throw std::runtime_error("Could not open the game window");

    openfl::Lib::reset();
    auto& stage = openfl::Lib::stage();
    stage.stageWidth = backend::current().windowWidth();
    stage.stageHeight = backend::current().windowHeight();
    stage.setFrameRate(120);
    Main::main();

    int code = lime::Application::current().exec();
    // The options screen hands its per-frame saves to a writer; they must be on disk before the exit.
    FlxG::save.waitForWrites();
    openfl::Lib::reset();
    backend::current().closeWindow();
    return code;
}

} // namespace

int main() { return lime::runGuarded(run); }
