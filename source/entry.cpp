#include <memory>
#include <stdexcept>

#include "Caching.h"
#include "backend/Backend.h"
#include "flixel/FlxGame.h"
#include "lime/app/Application.h"
#include "lime/app/Guard.h"
#include "openfl/Lib.h"

namespace {

int run() {
    backend::install(backend::createFromEnvironment());
    backend::WindowAttributes window;
    window.title = "VS. Mirefang";
    window.width = 1280;
    window.height = 720;
    window.resizable = true;
    if (!backend::current().openWindow(window)) throw std::runtime_error("Could not open the game window");

    openfl::Lib::reset();
    auto& stage = openfl::Lib::stage();
    stage.stageWidth = backend::current().windowWidth();
    stage.stageHeight = backend::current().windowHeight();
    stage.setFrameRate(120);
    openfl::Lib::current()->addChild(
        std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<Caching>(), -1, 120, 120, true));

    int code = lime::Application::current().exec();
    openfl::Lib::reset();
    backend::current().closeWindow();
    return code;
}

} // namespace

int main() { return lime::runGuarded(run); }
