// The modchart host's share of a play-screen frame: the real play screen on the headless backend runs a
// short chart, once with a script attached and once without, in alternating blocks of frames; the
// difference in the thread's CPU time per frame is the host's cost. The script's "update" makes 100
// callback calls a frame (actors, the HUD and the camera), three wave effects advance with their log line,
// and the frame writes its globals and reads the angles, the HUD and strum visibility and the follow
// offsets back, with the JIT setting the sandbox chose (off). The figures go to standard error, the game's
// log lines to standard output.
//
//   build/bench/bench-modchartframe > /dev/null
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BrylEngineData.h"
#include "GameSlot.h"
#include "ModchartState.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "WiggleEffect.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "openfl/Lib.h"

namespace {

constexpr int UPDATE_RATE = 120;
constexpr int BLOCK = 120;
constexpr int BLOCKS = 10;
constexpr double GOAL_MS = 0.1;

constexpr const char* script = R"(
    local cx = 0
    updates = 0
    function update(elapsed)
        updates = updates + 1
        for i = 1, 10 do
            local x = getActorX("boyfriend")
            setActorX(x, "boyfriend")
            local y = getActorY("dad")
            setActorY(y, "dad")
            setActorAlpha(1, "girlfriend")
            cx = cx + getHudX() + getCameraX()
            setCamZoom(getActorAngle("4") * 0 + 0.9)
            setHudZoom(1)
            setActorAngle(0, "5")
        end
    end
)";

json::Value chart() {
    json::Value sections = json::Value::array();
    for (int s = 0; s < 40; ++s) {
        json::Value notes = json::Value::array();
        for (int n = 0; n < 8; ++n)
            notes.push_back(json::Value::array({s * 2400.0 + 3000 + n * 300, n % 8, 0}));
        sections.push_back(json::Value::object(
            {{"lengthInSteps", 16}, {"mustHitSection", s % 2 == 0}, {"sectionNotes", std::move(notes)}}));
    }
    return benchChartRecord(std::move(sections));
}

} // namespace

int main() {
    char saveDir[] = "/tmp/modchartframe-bench-XXXXXX";
    if (!mkdtemp(saveDir)) return 1;
    setenv("MIREFANG_SAVE_DIR", saveDir, 1);
    const std::string scriptPath = std::string(saveDir) + "/modchart.lua";
    std::ofstream(scriptPath) << script;

    backend::install(std::make_unique<backend::HeadlessBackend>());
    backend::current().openWindow({});
    auto* headless = dynamic_cast<backend::HeadlessBackend*>(&backend::current());
    resetGameSlot();
    Settings::write(Setting::missSounds, false);
    FlxG::random.setSeed(42);
    FlxG::fixedTimestep = true;
    Paths::setCurrentLevel("week0");
    PlayState::SONG = chart();
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<FlxState>(), 1, UPDATE_RATE,
                                          UPDATE_RATE, true);
    openfl::Lib::current()->addChild(game);
    std::vector<backend::Event> events;
    auto frame = [&] {
        headless->advance(1.0 / UPDATE_RATE);
        openfl::Lib::stage().runFrame(events);
    };
    auto screen = std::make_shared<PlayState>();
    FlxG::switchState(screen);
    for (int i = 0; i < 20 * UPDATE_RATE && !screen->songStarted; ++i)
        frame();
    if (!screen->songStarted) {
        std::fprintf(stderr, "the song did not start\n");
        return 1;
    }
    screen->cannotDie = true;

    auto host = std::make_shared<ModchartState>(scriptPath);
    if (host->closed()) {
        std::fprintf(stderr, "the bench script did not load\n");
        return 1;
    }
    for (const char* id : {"a", "b", "c"}) {
        auto wiggle = std::make_shared<WiggleEffect>();
        wiggle->set_waveAmplitude(0.01);
        host->luaWiggles[id] = wiggle;
    }
    std::vector<double> with, without;
    for (int b = 0; b < BLOCKS * 2; ++b) {
        const bool attached = b % 2 == 0;
        PlayState::luaModchart = attached ? host : nullptr;
        screen->executeModchart = attached;
        const double c0 = threadCpuMs();
        for (int i = 0; i < BLOCK; ++i)
            frame();
        (attached ? with : without).push_back((threadCpuMs() - c0) / BLOCK);
    }
    PlayState::luaModchart = nullptr;
    const bool stillOpen = !host->closed();
    const double updates = host->getVar("updates", "").number().value_or(0);
    ModchartState::die();
    const double a = median(with), n = median(without);
    const double cost = a - n;
    std::fprintf(stderr,
                 "modchart host per frame (%d blocks of %d frames each way, 100 callback calls, 3 wiggles)\n",
                 BLOCKS, BLOCK);
    std::fprintf(stderr, "  frame with the script:     %7.3f ms CPU\n", a);
    std::fprintf(stderr, "  frame without (reference): %7.3f ms CPU\n", n);
    std::fprintf(stderr, "  host's cost:               %7.3f ms   goal <= %.2f ms   %s\n", cost, GOAL_MS,
                 cost <= GOAL_MS ? "met" : "NOT met");
    std::fprintf(stderr, "  script updates run:        %7.0f of %d frames with the script\n", updates,
                 BLOCKS * BLOCK);
    if (!stillOpen)
        std::fprintf(stderr, "  (the script state was dropped during the run: figures are void)\n");
    backend::uninstall();
    return 0;
}
