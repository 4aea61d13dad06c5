// The callback path of the modchart host beside the real play screen on the headless renderer: a chart of
// 20,000 notes whose script's "update" reads and moves every rendered note each frame (getRenderedNoteX,
// getRenderedNoteY and setRenderedNotePos: 60,001 calls a frame), with the JIT setting the sandbox chose
// (off). The host's part of each frame (the globals written, the hook, the values read back) is timed on
// its own; the play screen's frame with the script is set beside the same chart's frames without one, in
// the same run. Fixed random seed. Figures go to standard error, the game's log lines to standard output.
//
//   build/bench/bench-modchartnotes > /dev/null
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BrylEngineData.h"
#include "Conductor.h"
#include "GameSlot.h"
#include "HelperFunctions.h"
#include "ModchartState.h"
#include "NoteGroup.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/Log.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "openfl/Lib.h"

namespace {

constexpr int WARMUP = 30;
constexpr int FRAMES = 300;
constexpr int UPDATE_RATE = 120;
constexpr unsigned SEED = 1234;

constexpr double GOAL_HOST_MS = 2.5;

const char* NOTES_SCRIPT = R"(
function update(elapsed)
    local n = getRenderedNotes()
    for i = 0, n - 1 do
        setRenderedNotePos(getRenderedNoteX(i), getRenderedNoteY(i) - 0.25, i)
    end
end
)";

// The same loop over callbacks that touch no note: what the interpreter and the dispatch cost alone.
const char* FLOOR_SCRIPT = R"(
function update(elapsed)
    local n = getRenderedNotes()
    for i = 0, n - 1 do
        setHudPosition(getHudX(), getHudY() - 0.25)
    end
end
)";

// Notes one a millisecond from 3 s on, on random lanes, no holds: every entry is one rendered note.
json::Value makeChart(int notes) { return benchGeneratedChart(notes, SEED, 0); }

// What the song screen does for its script each frame, in its order.
void hostFrame(ModchartState& host, PlayState& ps, double elapsed) {
    host.setVar("songPos", ScriptValue(Conductor::songPosition));
    host.setVar("hudZoom", ScriptValue(ps.camHUD->zoom));
    host.setVar("curBeat", ScriptValue(HelperFunctions::truncateFloat(ps.curDecimalBeat, 3)));
    host.setVar("cameraZoom", ScriptValue(ps.camGame->zoom));
    host.executeState("update", {ScriptValue(elapsed)});
    for (const char* name : {"cameraAngle", "camHudAngle", "showOnlyStrums", "strumLine1Visible",
                             "strumLine2Visible", "followXOffset", "followYOffset"})
        (void)host.getVar(name, "float");
}

struct Figures {
    double frameCpuMs = 0;   // the play screen's update and draw lists, without the script
    double withScriptMs = 0; // the same with the script's frame
    double hostMs = 0;       // of it, the host's part
    double worstHostMs = 0;
    double createMs = 0;
    size_t notes = 0;
};

// One play of the chart; once the song has started, the script runs when asked for.
Figures run(int notes, const char* script, bool withScript) {
    resetGameSlot();
    Settings::write(Setting::botplay, false);
    Settings::write(Setting::missSounds, false);
    FlxG::random.setSeed(42);
    Paths::setCurrentLevel("week0");
    PlayState::SONG = makeChart(notes);

    auto& be = backend::current();
    auto* headless = dynamic_cast<backend::HeadlessBackend*>(&be);
    auto* r = be.video().renderer();
    FlxG::fixedTimestep = true;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<FlxState>(), 1, UPDATE_RATE,
                                          UPDATE_RATE, true);
    openfl::Lib::current()->addChild(game);

    Figures fig;
    std::vector<backend::Event> events;
    auto screen = std::make_shared<PlayState>();
    FlxG::switchState(screen);
    headless->advance(1.0 / UPDATE_RATE);
    const double c0 = threadCpuMs();
    openfl::Lib::stage().runFrame(events);
    fig.createMs = threadCpuMs() - c0;
    screen->cannotDie = true;
    fig.notes = screen->notes ? screen->notes->members.size() : 0;

    const std::string path = "/tmp/modchart-bench.lua";
    std::ofstream(path) << script;
    std::shared_ptr<ModchartState> host;

    int measured = 0;
    for (int f = 0; measured < FRAMES; ++f) {
        headless->advance(1.0 / UPDATE_RATE);
        auto* ps = PlayState::instance;
        const bool counting = ps && ps->songStarted && f >= WARMUP && Conductor::songPosition >= 3000;
        double hostMs = 0;
        if (withScript && ps && ps->songStarted) {
            if (!host) {
                host = std::make_shared<ModchartState>(path);
                host->executeState("start", {ScriptValue("tutorial")});
            }
            const double h0 = threadCpuMs();
            hostFrame(*host, *ps, 1.0 / UPDATE_RATE);
            hostMs = threadCpuMs() - h0;
        }
        events.clear();
        be.pollEvents(events);
        const double f0 = threadCpuMs();
        openfl::Lib::stage().runFrame(events);
        be.video().beginFrame();
        openfl::Lib::stage().render();
        r->endFrame();
        const double frameMs = threadCpuMs() - f0 - r->stats().submitMs;
        if (!counting) continue;
        fig.frameCpuMs += frameMs;
        fig.withScriptMs += frameMs + hostMs;
        fig.hostMs += hostMs;
        fig.worstHostMs = std::max(fig.worstHostMs, hostMs);
        ++measured;
    }
    fig.frameCpuMs /= FRAMES;
    fig.withScriptMs /= FRAMES;
    fig.hostMs /= FRAMES;
    if (host) host->die();
    host.reset();
    openfl::Lib::reset();
    game.reset();
    PlayState::SONG = nullptr;
    return fig;
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }

void report(const char* name, int notes, const char* script, double goal) {
    const Figures without = run(notes, script, false);
    const Figures with = run(notes, script, true);
    std::fprintf(stderr, "%s script, %zu rendered notes, %d frames at 1/%d s:\n", name, with.notes, FRAMES,
                 UPDATE_RATE);
    std::fprintf(stderr,
                 "  host per frame, CPU:                 %8.3f ms   goal <= %.2f ms   %s (worst %.3f)\n",
                 with.hostMs, goal, verdict(with.hostMs <= goal), with.worstHostMs);
    std::fprintf(stderr, "  play screen frame with the script:   %8.3f ms   (its own part %.3f)\n",
                 with.withScriptMs, with.frameCpuMs);
    std::fprintf(stderr, "  play screen frame, no script:        %8.3f ms   (reference, same run)\n",
                 without.frameCpuMs);
}

} // namespace

int main() {
    char saveDir[] = "/tmp/modchart-bench-XXXXXX";
    if (!mkdtemp(saveDir)) return 1;
    setenv("MIREFANG_SAVE_DIR", saveDir, 1);
    backend::install(std::make_unique<backend::HeadlessBackend>());
    backend::current().openWindow({});
    std::fprintf(stderr, "modchart host: JIT off (the sandbox's choice), seed %u\n", SEED);
    report("notes", 20000, NOTES_SCRIPT, GOAL_HOST_MS);
    report("floor", 20000, FLOOR_SCRIPT, GOAL_HOST_MS);
    backend::uninstall();
    return 0;
}
