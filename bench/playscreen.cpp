// Runs the real play screen on a generated chart of 20,000 notes with holds, one note a millisecond, and
// prints the create time and the update and draw-list CPU time per frame while notes scroll, on the
// headless renderer (which counts and draws nothing), then the draw calls per frame on an offscreen GL
// context. Fixed random seed. The figures go to standard error, the game's log lines to standard output.
//
//   bench-playscreen [--headless | --window] [--song <folder> [week]]
// --headless stops after the headless run (for profiling); --song plays a shipped song's hard chart
// instead of the generated one (its week picks the asset library), to see what a real song holds.
// --window runs only in a real window (run it under a display, e.g. xvfb-run) and breaks down where
// the process's memory is while the song plays: the GL driver with a bare context, the textures the
// song uploads, our heap and the sound cache. It is a process of its own, so nothing of a headless run
// is counted in it.
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "BenchSupport.h"
#include "BrylEngineData.h"
#include "Caching.h"
#include "Conductor.h"
#include "GameSlot.h"
#include "Highscore.h"
#include "Note.h"
#include "NoteGroup.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "SdlWindow.h"
#include "Settings.h"
#include "Song.h"
#include "audio/SoundCache.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/HeadlessRenderer.h"
#include "backend/sdl/SdlBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/graphics/FlxGraphic.h"
#include "openfl/Lib.h"
#include "openfl/display/PixelAllocator.h"
#include "render/Renderer.h"

namespace {

constexpr int NOTES = 20000;
constexpr int WARMUP = 30;
constexpr int FRAMES = 600;
// The software GL driver takes tens of ms a frame; draw calls do not vary much, so fewer frames do.
constexpr int GL_FRAMES = 120;
constexpr int UPDATE_RATE = 120;
constexpr unsigned SEED = 1234;

constexpr double GOAL_CREATE_MS = 60;
constexpr double GOAL_NOTE_BYTES = 640;
constexpr double GOAL_RSS_MIB = 250;
// In a real window: what the game adds to the process over the driver's bare context.
constexpr double GOAL_OWN_SHARE_MIB = 250;
constexpr double GOAL_FRAME_MS = 0.83;
constexpr int GOAL_DRAW_CALLS = 16;

json::Value makeChart() {
    return benchGeneratedChart(NOTES, SEED, 4); // two pieces on every fourth note
}

// Set by --song: a shipped chart in place of the generated one.
std::string shippedSong;
int shippedWeek = 0;

json::Value loadShipped() {
    json::Value chart = Song::loadFromJson(Highscore::formatSong(shippedSong, 2), shippedSong);
    return Song::conversionChecks(chart);
}

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time of this thread: what the frame costs us, without the time the machine gave to other work.
// Where the memory is once the play screen has been built (headless: no GL driver in the process).
struct Memory {
    double rssMiB = 0, anonMiB = 0;
    double soundMiB = 0, pixelMiB = 0, textureMiB = 0;
    size_t notes = 0;
    double noteBytes = 0; // heap per note, its own block and all it allocates
};

double mib(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// One field of /proc/self/status in MiB; -1 where there is none.
double statusMiB(const std::string& field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof(line), f))
        if (std::string(line).rfind(field + ":", 0) == 0) kb = std::atof(line + field.size() + 1);
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024.0;
}

// The heap one more note of the chart takes, over a batch of them built as the screen builds its own.
double heapPerNote() {
    constexpr int batch = 2000;
    const Note::SongSettings settings = Note::SongSettings::read();
    std::vector<std::shared_ptr<Note>> held;
    // Room for all of them up front: the vector growing in the middle would be counted as notes.
    held.reserve(batch + 1);
    held.push_back(std::make_shared<Note>(settings, 0, 0)); // the atlas and animations, once
    const size_t before = mallinfo2().uordblks;
    for (int i = 1; i <= batch; ++i)
        held.push_back(std::make_shared<Note>(settings, i, i % 4));
    return static_cast<double>(mallinfo2().uordblks - before) / batch;
}

// The process's resident memory at one moment, from /proc/self/smaps_rollup, and the heap in use.
struct Resident {
    double rssMiB = 0, anonMiB = 0, shmemMiB = 0;
    double fileMiB = 0;     // code and files paged in
    double heapMiB = 0;     // malloc'd and in use, every arena and mapped block (the driver's mallocs too)
    double heapFreeMiB = 0; // freed but still held by the allocator
    double textureMiB = 0, soundMiB = 0, pixelMiB = 0;
};

double rollupMiB(const std::string& text, const std::string& field) {
    const size_t at = text.find("\n" + field + ":");
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + field.size() + 2) / 1024.0;
}

Resident resident() {
    Resident r;
    if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
        std::string text = "\n";
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
        r.rssMiB = rollupMiB(text, "Rss");
        r.anonMiB = rollupMiB(text, "Anonymous");
        r.shmemMiB = rollupMiB(text, "Pss_Shmem");
        r.fileMiB = r.rssMiB - r.anonMiB - r.shmemMiB;
    }
    const struct mallinfo2 mi = mallinfo2();
    r.heapMiB = mib(mi.uordblks + mi.hblkhd);
    r.heapFreeMiB = mib(mi.fordblks);
    if (auto* renderer = render::Renderer::active()) r.textureMiB = mib(renderer->textureBytes());
    r.soundMiB = mib(audio::SoundCache::instance().bytes());
    r.pixelMiB = mib(openfl::livePixelBytes());
    return r;
}

// The cached pictures of a MiB or more, largest first: what the song's textures are.
std::string largestPictures() {
    std::vector<std::pair<double, std::string>> found;
    for (const auto& [key, graphic] : FlxG::bitmap.entries()) {
        if (!graphic || !graphic->bitmap()) continue;
        const auto& b = *graphic->bitmap();
        const double size = mib(static_cast<size_t>(b.width()) * static_cast<size_t>(b.height()) * 4);
        if (size < 1) continue;
        char line[512];
        std::snprintf(line, sizeof line, "      %6.1f MiB  %dx%d %s%s\n", size, b.width(), b.height(),
                      key.c_str(), b.pixelsHeld() ? " (pixels kept, not drawn yet or changed)" : "");
        found.emplace_back(size, line);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (const auto& [size, line] : found)
        out += line;
    return out;
}

struct Figures {
    double createMs = 0;
    double createCpuMs = 0;
    long createFaults = 0;
    Memory memory;
    double updateMs = 0, listMs = 0, submitMs = 0, worstMs = 0, cpuMs = 0;
    long drawCalls = 0;
    int mostDrawCalls = 0;
    int measured = 0;
    int fewestLiving = 1 << 30, mostLiving = 0, mostShown = 0;
    Resident afterPreload, playing;
    std::string pictures;
};

// One play of the chart on the installed backend: the switch to the screen (create and its first frame),
// the count-in, then the measured frames while notes scroll.
// present: each frame goes to the window as the game's loop sends it (a real window's run).
Figures run(int frames, bool present = false) {
    resetGameSlot();
    // Nobody presses: the notes scroll by and are missed, and the run is kept alive.
    Settings::write(Setting::botplay, false);
    Settings::write(Setting::missSounds, false);
    FlxG::random.setSeed(42);
    Paths::setCurrentLevel("week" + std::to_string(shippedWeek));
    PlayState::storyWeek = shippedWeek;
    PlayState::SONG = shippedSong.empty() ? makeChart() : loadShipped();

    auto& be = backend::current();
    auto* headless = dynamic_cast<backend::HeadlessBackend*>(&be);
    auto* r = be.video().renderer();
    FlxG::fixedTimestep = headless != nullptr;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<FlxState>(), 1, UPDATE_RATE,
                                          UPDATE_RATE, true);
    openfl::Lib::current()->addChild(game);

    Figures fig;
    std::vector<backend::Event> events;
    {
        // A player reaches the play screen after the start-up preloading screen, which decodes every
        // song's audio (and the character pictures only with "cacheImages" on, off by default): run it
        // first, untimed, as the game does.
        auto preloading = std::make_shared<Caching>();
        FlxG::switchState(preloading);
        while (!preloading->loaded.load()) {
            if (headless) headless->advance(1.0 / UPDATE_RATE);
            openfl::Lib::stage().runFrame(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        fig.afterPreload = resident();
    }
    {
        auto screen = std::make_shared<PlayState>();
        FlxG::switchState(screen);
        if (headless) headless->advance(1.0 / UPDATE_RATE);
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        const long f0 = threadPageFaults();
        openfl::Lib::stage().runFrame(events); // the switch: create and the first update
        fig.createCpuMs = threadCpuMs() - c0;
        fig.createFaults = threadPageFaults() - f0;
        fig.createMs = msBetween(t0, Clock::now());
        screen->cannotDie = true;
        if (headless) {
            // Every note is built by now; the screen holds each once, waiting or on its way.
            std::unordered_set<const Note*> notes;
            for (const auto& n : screen->unspawnNotes)
                notes.insert(n.get());
            if (screen->notes)
                for (const auto& n : screen->notes->members)
                    notes.insert(n.get());
            fig.memory.notes = notes.size();
            fig.memory.noteBytes = heapPerNote();
        }
    }

    std::vector<uint32_t> sync;
    for (int f = 0; fig.measured < frames; ++f) {
        if (headless) headless->advance(1.0 / UPDATE_RATE);
        events.clear();
        be.pollEvents(events);
        const double c0 = threadCpuMs();
        const auto t0 = Clock::now();
        openfl::Lib::stage().runFrame(events);
        const auto t1 = Clock::now();
        be.video().beginFrame();
        openfl::Lib::stage().render();
        if (present)
            be.video().endFrame();
        else
            r->endFrame();
        const auto t2 = Clock::now();
        const double c1 = threadCpuMs();
        if (!headless) r->readPixels(0, 0, 0, 1, 1, sync); // waits for the GPU
        auto* ps = PlayState::instance;
        if (!ps || !ps->songStarted || f < WARMUP || Conductor::songPosition < 3000) continue;
        const auto& stats = r->stats();
        const double update = msBetween(t0, t1), lists = msBetween(t1, t2) - stats.submitMs;
        fig.updateMs += update;
        fig.listMs += lists;
        fig.cpuMs += c1 - c0 - stats.submitMs;
        fig.submitMs += stats.submitMs;
        fig.worstMs = std::max(fig.worstMs, update + lists);
        fig.drawCalls += stats.drawCalls;
        fig.mostDrawCalls = std::max(fig.mostDrawCalls, stats.drawCalls);
        ++fig.measured;
        // Counting walks every note and would push the game's own data out of the caches before the next
        // frame: only now and then.
        if (fig.measured % 30 != 1) continue;
        int living = 0, shown = 0;
        for (const auto& n : ps->notes->members)
            if (n && n->exists && n->alive) {
                ++living;
                if (n->visible && n->y + n->height > 0 && n->y < 720) ++shown;
            }
        fig.fewestLiving = std::min(fig.fewestLiving, living);
        fig.mostLiving = std::max(fig.mostLiving, living);
        fig.mostShown = std::max(fig.mostShown, shown);
    }
    {
        // While the song plays, every picture it shows drawn at least once.
        Memory& m = fig.memory;
        m.rssMiB = statusMiB("VmRSS");
        m.anonMiB = statusMiB("RssAnon");
        m.soundMiB = mib(audio::SoundCache::instance().bytes());
        m.pixelMiB = mib(openfl::livePixelBytes());
        m.textureMiB = mib(r->textureBytes());
        fig.playing = resident();
        if (std::getenv("BENCH_LIST"))
            for (const auto& [key, g] : FlxG::bitmap.entries())
                if (g && g->bitmap())
                    std::fprintf(stderr, "TEX %s %dx%d %.1f MiB held=%d uses=%ld\n", key.c_str(),
                                 g->bitmap()->width(), g->bitmap()->height(),
                                 g->bitmap()->width() * g->bitmap()->height() * 4 / 1048576.0,
                                 g->bitmap()->pixelsHeld(), g.use_count());
        fig.pictures = largestPictures();
        if (const char* dump = std::getenv("BENCH_SMAPS"))
            std::system(("cp /proc/" + std::to_string(getpid()) + "/smaps " + dump).c_str());
    }
    openfl::Lib::reset();
    game.reset();
    PlayState::SONG = nullptr;
    return fig;
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }

// The real-window run in a process of its own: what the driver holds with a bare context, then where the
// memory is while the song plays.
int windowRun() {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "--window needs a display (run it under xvfb-run)\n");
        return 1;
    }
    const Resident start = resident();
    if (!installBenchWindow("play screen benchmark", "no OpenGL 3.3 window")) return 1;
    auto& be = backend::current();
    // A bare context: frames sent to the window with one solid quad each (so the driver has built its
    // drawing code), no texture but the renderer's white pixel.
    std::vector<backend::Event> events;
    for (int i = 0; i < 10; ++i) {
        be.pollEvents(events);
        be.video().beginFrame();
        be.video().renderer()->windowList().addFill(100, 100, 200, 100, 0x80FF8040);
        be.video().endFrame();
    }
    const Resident bare = resident();
    const Figures gl = run(GL_FRAMES, true);
    be.closeWindow();
    backend::uninstall();

    const Resident& p = gl.playing;
    const double driver = bare.rssMiB - start.rssMiB;
    const double own = p.rssMiB - driver;
    const double freeHeld = p.heapFreeMiB - bare.heapFreeMiB;
    const double files = p.fileMiB - bare.fileMiB;
    const double rest = own - start.rssMiB - p.textureMiB - p.soundMiB - p.pixelMiB - freeHeld - files;
    std::fprintf(stderr, "real window, %d frames presented while the song plays:\n", GL_FRAMES);
    std::fprintf(
        stderr, "  resident while the song plays:     %8.1f MiB  (anonymous %.1f, files %.1f, shared %.1f)\n",
        p.rssMiB, p.anonMiB, p.fileMiB, p.shmemMiB);
    std::fprintf(
        stderr,
        "  the GL driver, a bare context:     %8.1f MiB  (no game texture; heap %.1f, files %.1f of it)\n",
        driver, bare.heapMiB - start.heapMiB, bare.fileMiB - start.fileMiB);
    std::fprintf(stderr, "  the game's own share:              %8.1f MiB  goal <= %.0f MiB    %s\n", own,
                 GOAL_OWN_SHARE_MIB, verdict(own <= GOAL_OWN_SHARE_MIB));
    std::fprintf(stderr, "    the program before the window:   %8.1f MiB\n", start.rssMiB);
    std::fprintf(stderr, "    textures (the driver's copy):    %8.1f MiB\n", p.textureMiB);
    std::fprintf(stderr, "    decoded audio in the sound cache:%8.1f MiB\n", p.soundMiB);
    std::fprintf(stderr, "    bitmap pixels on the CPU side:   %8.1f MiB\n", p.pixelMiB);
    std::fprintf(stderr, "    heap freed but still held:       %8.1f MiB\n", freeHeld);
    std::fprintf(stderr, "    code and files paged in since:   %8.1f MiB  (mostly the driver's compiler)\n",
                 files);
    std::fprintf(
        stderr,
        "    the rest:                        %8.1f MiB  (our other heap, notes included, thread stacks, "
        "the driver past its bare context)\n",
        rest);
    std::fprintf(stderr, "  heap in use:                       %8.1f MiB  (%.1f with the bare context)\n",
                 p.heapMiB, bare.heapMiB);
    std::fprintf(stderr, "  pictures of a MiB or more:\n%s", gl.pictures.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool headlessOnly = false, windowOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") headlessOnly = true;
        if (arg == "--window") windowOnly = true;
        if (arg == "--song" && i + 1 < argc) {
            shippedSong = argv[++i];
            if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])))
                shippedWeek = std::atoi(argv[++i]);
        }
    }
    char saveDir[] = "/tmp/playscreen-bench-XXXXXX";
    if (!mkdtemp(saveDir)) return 1;
    setenv("MIREFANG_SAVE_DIR", saveDir, 1);
    if (shippedSong.empty())
        std::fprintf(
            stderr,
            "play screen: %d heads one a millisecond, holds on every fourth, seed %u, frames at 1/%d s\n",
            NOTES, SEED, UPDATE_RATE);
    else
        std::fprintf(stderr, "play screen: the shipped song %s (hard, week %d), frames at 1/%d s\n",
                     shippedSong.c_str(), shippedWeek, UPDATE_RATE);

    if (windowOnly) return windowRun();
    backend::install(std::make_unique<backend::HeadlessBackend>());
    backend::current().openWindow({});
    const Figures cpu = run(FRAMES);
    backend::uninstall();
    const double frameMs = cpu.cpuMs / FRAMES;
    const double wallMs = (cpu.updateMs + cpu.listMs) / FRAMES;
    std::fprintf(
        stderr, "before create: the start-up preloading screen ran, as in the game (songs' audio decoded)\n");
    std::fprintf(stderr, "headless renderer (counts, draws nothing), %d frames:\n", FRAMES);
    std::fprintf(stderr,
                 "  create:                            %8.1f ms   goal <= %.0f ms      %s (quiet machine)\n",
                 cpu.createMs, GOAL_CREATE_MS, verdict(cpu.createMs <= GOAL_CREATE_MS));
    std::fprintf(stderr, "    of it CPU time of the thread:    %8.1f ms\n", cpu.createCpuMs);
    std::fprintf(stderr, "    page faults of the thread:       %8ld      (first touches of fresh memory)\n",
                 cpu.createFaults);
    const Memory& m = cpu.memory;
    std::fprintf(stderr, "memory while the song plays (headless, so no GL driver in these):\n");
    std::fprintf(stderr,
                 "  resident:                          %8.1f MiB  goal <= %.0f MiB    %s (anonymous %.1f)\n",
                 m.rssMiB, GOAL_RSS_MIB, verdict(m.rssMiB <= GOAL_RSS_MIB), m.anonMiB);
    std::fprintf(stderr, "  decoded audio in the sound cache:  %8.1f MiB  (every song, preloaded)\n",
                 m.soundMiB);
    std::fprintf(stderr, "  bitmap pixels on the CPU side:     %8.1f MiB\n", m.pixelMiB);
    std::fprintf(
        stderr,
        "  textures (a GL driver's copy):     %8.1f MiB  (a software driver holds it in the process)\n",
        m.textureMiB);
    std::fprintf(
        stderr, "  notes: %zu, heap each:             %8.0f B    goal <= %.0f B       %s (sizeof %zu)\n",
        m.notes, m.noteBytes, GOAL_NOTE_BYTES, verdict(m.noteBytes <= GOAL_NOTE_BYTES), sizeof(Note));
    std::fprintf(stderr, "    all notes:                       %8.1f MiB\n",
                 mib(static_cast<size_t>(m.noteBytes * static_cast<double>(m.notes))));
    std::fprintf(stderr, "  update + draw lists per frame, CPU: %7.3f ms   goal <= %.2f ms    %s\n", frameMs,
                 GOAL_FRAME_MS, verdict(frameMs <= GOAL_FRAME_MS));
    std::fprintf(stderr, "    the same by the wall clock:      %8.3f ms   (worst frame %.3f)\n", wallMs,
                 cpu.worstMs);
    std::fprintf(stderr, "      update:                        %8.3f ms\n", cpu.updateMs / FRAMES);
    std::fprintf(stderr, "      draw lists:                    %8.3f ms\n", cpu.listMs / FRAMES);
    std::fprintf(stderr, "    handing lists to the renderer:   %8.3f ms   (not ours to count)\n",
                 cpu.submitMs / FRAMES);
    std::fprintf(stderr, "  notes alive: %d to %d, on screen at most %d (every 30th frame)\n",
                 cpu.fewestLiving, cpu.mostLiving, cpu.mostShown);
    if (headlessOnly) return 0;

    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!installBenchWindow("play screen benchmark",
                            "offscreen GL: no OpenGL 3.3 context, draw calls not measured"))
        return 0;
    const Figures gl = run(GL_FRAMES);
    backend::current().closeWindow();
    backend::uninstall();
    std::fprintf(stderr, "offscreen GL, %d frames:\n", GL_FRAMES);
    std::fprintf(stderr, "  draw calls per frame:              %8.1f      goal <= %d         %s (most %d)\n",
                 static_cast<double>(gl.drawCalls) / GL_FRAMES, GOAL_DRAW_CALLS,
                 verdict(gl.mostDrawCalls <= GOAL_DRAW_CALLS), gl.mostDrawCalls);
    std::fprintf(stderr, "  handing lists to GL per frame:     %8.3f ms   (the driver)\n",
                 gl.submitMs / GL_FRAMES);
    // The driver keeps its own copy of every texture (a software driver in this process), beside
    // the pixels we keep.
    std::fprintf(
        stderr,
        "  resident while the song plays:     %8.1f MiB  (anonymous %.1f, our pixels %.1f, sounds %.1f)\n",
        gl.memory.rssMiB, gl.memory.anonMiB, gl.memory.pixelMiB, gl.memory.soundMiB);
    return 0;
}
