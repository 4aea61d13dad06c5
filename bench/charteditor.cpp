// Opens the chart editor on a generated chart of 20,000 notes with holds (one note a millisecond, padded
// with the editor's own section tiles) on the headless renderer, and prints: the time to open it (with
// "editorBG" off and on), the update and draw-list CPU time of a frame while the song plays at 90% of its
// length with hit sounds on, one zoom step, one sustain-stepper change (the grid rebuild) and placing a
// note with its autosave. Fixed random seed. Figures go to standard error, the game's log to standard
// output.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "BrylEngineData.h"
#include "Caching.h"
#include "ChartingState.h"
#include "Conductor.h"
#include "GameSlot.h"
#include "Note.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "SectionRender.h"
#include "Settings.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/HeadlessRenderer.h"
#include "core/Json.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/sound/FlxSound.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"

namespace {

constexpr int NOTES = 20000;
// 400 frames at 1/120 s: 3.3 s of play from 90% of the song, before the looping music starts again.
constexpr int FRAMES = 400;
constexpr int UPDATE_RATE = 120;
constexpr unsigned SEED = 1234;
constexpr int ROUNDS = 20;

constexpr double GOAL_OPEN_MS = 200;
constexpr double GOAL_FRAME_MS = 0.83;
constexpr double GOAL_ZOOM_MS = 8;
constexpr double GOAL_SUSTAIN_MS = 50;
constexpr double GOAL_PLACE_MS = 5;

json::Value makeChart() { return benchGeneratedChart(NOTES, SEED, 4, true); }

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point a) {
    return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

struct Figures {
    double openMs = 0, openCpuMs = 0;
    int tiles = 0, sections = 0, notes = 0;
    double frameCpuMs = 0, frameWorstMs = 0, amongNotesMs = 0;
    size_t shownAmong = 0;
    size_t claps = 0;
    double zoomMs = 0, sustainMs = 0;
    double placeMs = 0, autosaveTextMs = 0, libraryDumpMs = 0, setMs = 0, handOverMs = 0;
    size_t autosaveBytes = 0;
    double textureMiB = 0;
};

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }

void frame(backend::HeadlessBackend* headless, std::vector<backend::Event>& events) {
    if (headless) headless->advance(1.0 / UPDATE_RATE);
    events.clear();
    backend::current().pollEvents(events);
    openfl::Lib::stage().runFrame(events);
    backend::current().video().beginFrame();
    openfl::Lib::stage().render();
    backend::current().video().renderer()->endFrame();
}

Figures run(bool editorBG, bool everything) {
    resetGameSlot();
    Settings::write(Setting::editorBG, editorBG);
    Paths::setCurrentLevel("week0");
    PlayState::SONG = makeChart();
    ChartingState::lastSection = 0;

    auto* headless = dynamic_cast<backend::HeadlessBackend*>(&backend::current());
    FlxG::fixedTimestep = true;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<FlxState>(), 1, UPDATE_RATE,
                                          UPDATE_RATE, true);
    openfl::Lib::current()->addChild(game);
    std::vector<backend::Event> events;
    {
        // The game decodes every song's audio at start-up, before any screen.
        auto preloading = std::make_shared<Caching>();
        FlxG::switchState(preloading);
        while (!preloading->loaded.load()) {
            headless->advance(1.0 / UPDATE_RATE);
            openfl::Lib::stage().runFrame(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Figures fig;
    auto editor = std::make_shared<ChartingState>();
    FlxG::switchState(editor);
    headless->advance(1.0 / UPDATE_RATE);
    const auto t0 = Clock::now();
    const double c0 = threadCpuMs();
    openfl::Lib::stage().runFrame(events); // the switch: create and the first update
    fig.openCpuMs = threadCpuMs() - c0;
    fig.openMs = msSince(t0);
    fig.tiles = editor->sectionRenderes->length();
    fig.sections = static_cast<int>(ChartingState::_song["notes"].size());
    fig.notes = editor->curRenderedNotes->length();
    if (!everything) {
        openfl::Lib::reset();
        game.reset();
        PlayState::SONG = nullptr;
        return fig;
    }
    for (int i = 0; i < 10; ++i)
        frame(headless, events);

    // The song at 90% of its length, playing, hit sounds on.
    auto music = FlxG::sound.music;
    editor->playClaps = true;
    music->setTime(music->length() * 0.9);
    music->play();
    // The jump there sounds every note passed at once; the frames after it are the measure.
    for (int i = 0; i < 30; ++i)
        frame(headless, events);
    std::vector<double> frames;
    for (int f = 0; f < FRAMES; ++f) {
        const double c = threadCpuMs();
        frame(headless, events);
        frames.push_back(threadCpuMs() - c);
    }
    fig.claps = editor->claps.size();
    double total = 0;
    for (double ms : frames)
        total += ms;
    fig.frameCpuMs = total / FRAMES;
    fig.frameWorstMs = *std::max_element(frames.begin(), frames.end());
    music->pause();

    // The worst the chart has: the play line among its notes, one a millisecond, 16,000 of them within
    // the eight seconds either side that the editor keeps placed and drawn.
    music->setTime(13000);
    music->play();
    for (int i = 0; i < 30; ++i)
        frame(headless, events);
    double among = 0;
    for (int f = 0; f < 120; ++f) {
        const double c = threadCpuMs();
        frame(headless, events);
        among += threadCpuMs() - c;
    }
    fig.amongNotesMs = among / 120;
    fig.shownAmong = editor->shownNotes.size();
    music->pause();

    // Back among the notes for the edits.
    music->setTime(12000);
    frame(headless, events);
    frame(headless, events);

    std::vector<double> zooms, sustains, places, texts, dumps, sets, handOvers;
    for (int i = 0; i < ROUNDS; ++i) {
        auto t = Clock::now();
        editor->zoomFactor = std::clamp(editor->zoomFactor + (i % 2 ? -0.02 : 0.02), 0.1, 2.0);
        editor->resizeEverything();
        zooms.push_back(msSince(t));

        t = Clock::now();
        editor->updateGrid();
        sustains.push_back(msSince(t));
    }
    for (int i = 0; i < ROUNDS; ++i) {
        auto carrier = std::make_shared<Note>(12000 + i * 7.5, i % 4);
        carrier->rawNoteData = i % 8;
        auto t = Clock::now();
        editor->addNote(carrier);
        places.push_back(msSince(t));

        t = Clock::now();
        const std::string text = ChartingState::chartText(false);
        texts.push_back(msSince(t));
        fig.autosaveBytes = text.size();

        t = Clock::now();
        const json::Value wrapped = json::Value::object({{"song", ChartingState::_song}});
        const std::string dumped = wrapped.dump();
        dumps.push_back(msSince(t));

        t = Clock::now();
        FlxG::save.set("autosave", text + " ");
        sets.push_back(msSince(t));
        t = Clock::now();
        FlxG::save.flushLater();
        handOvers.push_back(msSince(t));
    }
    FlxG::save.waitForWrites();
    fig.zoomMs = median(zooms);
    fig.sustainMs = median(sustains);
    fig.placeMs = median(places);
    fig.autosaveTextMs = median(texts);
    fig.libraryDumpMs = median(dumps);
    fig.setMs = median(sets);
    fig.handOverMs = median(handOvers);
    if (auto* hr = dynamic_cast<backend::HeadlessRenderer*>(backend::current().video().renderer()))
        fig.textureMiB = static_cast<double>(hr->textureBytes()) / (1024.0 * 1024.0);

    openfl::Lib::reset();
    game.reset();
    PlayState::SONG = nullptr;
    return fig;
}

} // namespace

int main() {
    char saveDir[] = "/tmp/charteditor-bench-XXXXXX";
    if (!mkdtemp(saveDir)) return 1;
    setenv("MIREFANG_SAVE_DIR", saveDir, 1);
    std::fprintf(
        stderr,
        "chart editor: %d notes one a millisecond, holds on every fourth, seed %u, frames at 1/%d s\n", NOTES,
        SEED, UPDATE_RATE);
    backend::install(std::make_unique<backend::HeadlessBackend>());
    backend::current().openWindow({});
    // The first opening decodes the note atlas and the heads; the game has them from the song before.
    run(false, false);
    const Figures plain = run(false, true);
    const Figures checkered = run(true, false);
    backend::uninstall();

    std::fprintf(stderr, "headless renderer; %d section tiles, %d sections, %d notes drawn\n", plain.tiles,
                 plain.sections, plain.notes);
    std::fprintf(stderr,
                 "  open (create + first frame):       %8.1f ms   goal <= %.0f ms     %s (CPU %.1f)\n",
                 plain.openMs, GOAL_OPEN_MS, verdict(plain.openMs <= GOAL_OPEN_MS), plain.openCpuMs);
    std::fprintf(
        stderr, "  open with \"editorBG\" on:           %8.1f ms   goal <= %.0f ms     %s (CPU %.1f)\n",
        checkered.openMs, GOAL_OPEN_MS, verdict(checkered.openMs <= GOAL_OPEN_MS), checkered.openCpuMs);
    std::fprintf(
        stderr,
        "  frame at 90%%, playing, hit sounds: %8.3f ms   goal <= %.2f ms    %s (worst %.3f, %zu sounded)\n",
        plain.frameCpuMs, GOAL_FRAME_MS, verdict(plain.frameCpuMs <= GOAL_FRAME_MS), plain.frameWorstMs,
        plain.claps);
    std::fprintf(stderr, "  frame among the notes, playing:    %8.3f ms   (%zu notes placed and drawn)\n",
                 plain.amongNotesMs, plain.shownAmong);
    std::fprintf(stderr, "  one zoom step:                     %8.2f ms   goal <= %.0f ms       %s\n",
                 plain.zoomMs, GOAL_ZOOM_MS, verdict(plain.zoomMs <= GOAL_ZOOM_MS));
    std::fprintf(stderr, "  sustain change (grid rebuild):     %8.2f ms   goal <= %.0f ms      %s\n",
                 plain.sustainMs, GOAL_SUSTAIN_MS, verdict(plain.sustainMs <= GOAL_SUSTAIN_MS));
    std::fprintf(stderr,
                 "  placing a note with its autosave:  %8.2f ms   goal <= %.0f ms       %s (main thread)\n",
                 plain.placeMs, GOAL_PLACE_MS, verdict(plain.placeMs <= GOAL_PLACE_MS));
    std::fprintf(stderr,
                 "    autosave text (%zu bytes):    %8.2f ms   (reference: the library's dump %.2f ms)\n",
                 plain.autosaveBytes, plain.autosaveTextMs, plain.libraryDumpMs);
    std::fprintf(stderr, "    storing it in the slot:          %8.2f ms\n", plain.setMs);
    std::fprintf(stderr, "    handing the slot to its writer:  %8.2f ms\n", plain.handOverMs);
    std::fprintf(stderr, "  textures held:                     %8.1f MiB\n", plain.textureMiB);
    return 0;
}
