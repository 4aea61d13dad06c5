// Runs the real play screen on a generated chart of 20,000 notes with holds, one note a millisecond, and
// prints the create time, the update and draw-list CPU time per frame while notes scroll, and the draw
// calls per frame on an offscreen GL context. Fixed random seed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "BrylEngineData.h"
#include "Conductor.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"

namespace {

constexpr int NOTES = 20000;
constexpr int WARMUP = 30;
constexpr int FRAMES = 300;

json::Value makeChart() {
    std::mt19937 rng(1234);
    json::Value sections = json::Value::array();
    // 16 steps of 150 ms a section at 100 BPM.
    const double sectionMs = 2400;
    const double first = 3000;
    for (int i = 0; i < NOTES;) {
        json::Value list = json::Value::array();
        const int index = static_cast<int>(sections.size());
        const double start = index * sectionMs;
        for (double t = std::max(first, start); t < start + sectionMs && i < NOTES; t += 1, ++i) {
            const int lane = static_cast<int>(rng() % 8);
            const double sustain = i % 4 == 0 ? 300 : 0; // two pieces on every fourth note
            list.push_back(json::Value::array({t, lane, sustain}));
        }
        sections.push_back(json::Value::object(
            {{"lengthInSteps", 16}, {"mustHitSection", index % 2 == 0}, {"sectionNotes", std::move(list)}}));
    }
    return json::Value::object({{"song", "Tutorial"},
                                {"notes", std::move(sections)},
                                {"bpm", 100},
                                {"speed", 1},
                                {"needsVoices", false},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"stage", "stage"},
                                {"validScore", false}});
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    char saveDir[] = "/tmp/playscreen-bench-XXXXXX";
    if (!mkdtemp(saveDir)) return 1;
    setenv("MIREFANG_SAVE_DIR", saveDir, 1);

    auto be = std::make_unique<backend::SdlBackend>();
    backend::WindowAttributes window;
    window.title = "play screen benchmark";
    if (!be->openWindow(window)) {
        std::printf("no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    backend::install(std::move(be));
    openfl::Lib::reset();
    openfl::Lib::stage().stageWidth = 1280;
    openfl::Lib::stage().stageHeight = 720;
    FlxG::save.bind("grooba", "wrenfield88");
    PlayerSettings::init();
    BrylEngineData::initSave();
    // Nobody presses: the notes scroll by and are missed, and the run is kept alive.
    FlxG::save.set("botplay", false);
    FlxG::save.set("missSounds", false);
    FlxG::random.setSeed(42);
    Paths::setCurrentLevel("week0");
    PlayState::SONG = makeChart();

    double createMs = 0;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<FlxState>(), 1, 120, 120, true);
    openfl::Lib::current()->addChild(game);
    {
        auto screen = std::make_shared<PlayState>();
        FlxG::switchState(screen);
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<backend::Event> none;
        openfl::Lib::stage().runFrame(none); // the switch: create and the first update
        createMs = msSince(t0);
        screen->cannotDie = true;
    }

    auto& b = backend::current();
    auto* r = b.video().renderer();
    std::vector<uint32_t> sync;
    double cpuMs = 0, worstCpu = 0;
    long drawCalls = 0;
    int measured = 0;
    // Run the count-in, then measure while the notes scroll.
    for (int f = 0; measured < FRAMES; ++f) {
        std::vector<backend::Event> events;
        b.pollEvents(events);
        const auto t0 = std::chrono::steady_clock::now();
        openfl::Lib::stage().runFrame(events);
        b.video().beginFrame();
        openfl::Lib::stage().render();
        const double cpu = msSince(t0);
        r->endFrame();
        r->readPixels(0, 0, 0, 1, 1, sync); // waits for the GPU
        auto* ps = PlayState::instance;
        if (!ps || !ps->songStarted || f < WARMUP || Conductor::songPosition < 3000) continue;
        cpuMs += cpu;
        worstCpu = std::max(worstCpu, cpu);
        drawCalls += r->stats().drawCalls;
        ++measured;
    }
    std::printf("notes: %d heads with holds on every fourth, frames measured: %d\n", NOTES, FRAMES);
    std::printf("create: %.1f ms (goal: at most 100 ms)\n", createMs);
    std::printf("update and draw lists: %.3f ms a frame average, %.3f worst (goal: at most 0.83 ms)\n",
                cpuMs / FRAMES, worstCpu);
    std::printf("draw calls per frame: %.1f (goal: at most 16)\n", static_cast<double>(drawCalls) / FRAMES);

    openfl::Lib::reset();
    game.reset();
    backend::current().closeWindow();
    backend::uninstall();
    return 0;
}
