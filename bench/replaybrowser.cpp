// The replay browser over a folder of 200 replays of a two-minute song (800 judged notes and 800 key
// presses each, as a play writes them), on the headless renderer: the opening frame (every file read once),
// then frames at 120 fps with the cursor moving every fourth frame. Reference, measured in the same run:
// one replay read in full, which every cursor move cost before the files were read only once, and all of them
// read in full, which the opening cost. Fixed random seed.
// The figures go to standard error, the game's log lines to standard output.
//
//   bench-replaybrowser [asset root, default "."]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BrylEngineData.h"
#include "GameSlot.h"
#include "LoadReplayState.h"
#include "PlayerSettings.h"
#include "Replay.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/input/FlxKey.h"
#include "openfl/Lib.h"
#include "openfl/utils/Assets.h"
#include "render/Renderer.h"

namespace {

// Measures how long the replay browser takes to open and to move its cursor. writeReplays fills a
// scratch folder with generated replay files, then main points the process at it and installs a
// headless backend with a game on it. A single frame helper drives everything after that: one
// warm-up frame, one that opens the browser, then a run sorted into frames with and without a key
// press. The reference reads use the browser's own list of names, so they come before the screen
// is torn down and the folder deleted.
constexpr int REPLAYS = 200;
constexpr int NOTES = 800;
constexpr int FRAMES = 480;
constexpr int UPDATE_RATE = 120;
constexpr unsigned SEED = 20261231;
// The whole budget of one frame, 1000 / 120 = 8.33 ms.
constexpr double GOAL_FRAME_MS = 1000.0 / UPDATE_RATE;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A record as the song end writes it, with numbers of the precision a play gives.
void writeReplays(const std::filesystem::path& folder) {
    // One generator feeds the timings and both judgement draws, so adding, dropping or reordering
    // a draw changes all the data after it.
    std::mt19937 rng(SEED);
    std::uniform_real_distribution<double> offset(-120, 120);
    const char* judgements[] = {"sick", "good", "bad", "shit", "miss"};
    const char* songs[] = {"Bopeebo", "Fresh", "Dad Battle", "Tutorial", "South"};
    std::filesystem::create_directories(folder);
    for (int r = 0; r < REPLAYS; ++r) {
        json::Value notes = json::Value::array(), judged = json::Value::array(),
                    presses = json::Value::array();
        for (int n = 0; n < NOTES; ++n) {
            // The last note, n = 799, falls at 1500 + 799 * 150.123 = about 121449 ms, which gives
            // the two minutes. The long fraction makes the written numbers as long as real ones,
            // and so the files as large.
            const double strum = 1500 + n * 150.123456789;
            const double timing = offset(rng);
            // Every fifth note gets -1 in the second place and the others 0, so both values occur
            // in each file.
            notes.push_back(json::Value::array({strum, n % 5 == 0 ? -1.0 : 0.0, n % 4, timing}));
            judged.push_back(judgements[rng() % 5]);
            // The modulus is 4 here, not 5, so a key press never carries "miss", while the judged
            // list above can.
            presses.push_back(Ana(strum + timing, std::vector<double>{strum, double(n % 4), 0}, true,
                                  judgements[rng() % 4], n % 4)
                                  .toJson());
        }
        json::Value ana = json::Value::object();
        ana["anaArray"] = std::move(presses);
        json::Value record = json::Value::object();
        record["timestamp"] = "2026-12-31 12:00:00";
        record["noteSpeed"] = 2.2;
        record["replayGameVer"] = Replay::version;
        record["songNotes"] = std::move(notes);
        record["sf"] = 10;
        record["sm"] = false;
        record["ana"] = std::move(ana);
        record["isDownscroll"] = false;
        record["chartPath"] = "";
        record["songDiff"] = r % 3;
        record["songName"] = songs[r % 5];
        record["songJudgements"] = std::move(judged);
        // The song repeats every five replays, so the number keeps the names apart: it grows by
        // 60000 with each r. Equal names would overwrite each other and leave fewer than 200
        // files.
        const std::string name = std::string("replay-") + songs[r % 5] + "-time" +
                                 std::to_string(1767182400000LL + r * 60000LL) + ".brylReplay";
        // The stream is a temporary, closed at the end of the statement, so the file is written
        // out before main adds up the sizes.
        std::ofstream(folder / name) << json::write(record, json::Indent::text(""));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Made absolute before the working directory changes below; a relative root would afterwards
    // resolve inside the scratch folder.
    const std::filesystem::path root = std::filesystem::absolute(argc > 1 ? argv[1] : ".");
    // A writable array, because mkdtemp replaces the X's in place.
    char scratch[] = "/tmp/replaybrowser-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    setenv("MIREFANG_SAVE_DIR", scratch, 1);
    // From here the relative "assets/replays" lies in the scratch folder, while the game's own
    // assets still come from the absolute root.
    std::filesystem::current_path(scratch);
    openfl::Assets::setRoot(root.generic_string());
    writeReplays("assets/replays");
    uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator("assets/replays"))
        bytes += e.file_size();
    std::fprintf(stderr,
                 "replay browser: %d replays of %d notes, %.1f MB in all, seed %u, frames at 1/%d s\n",
                 REPLAYS, NOTES, static_cast<double>(bytes) / 1e6, SEED, UPDATE_RATE);

    backend::install(std::make_unique<backend::HeadlessBackend>());
    auto* headless = dynamic_cast<backend::HeadlessBackend*>(&backend::current());
    headless->openWindow({});
    resetGameSlot();
    FlxG::fixedTimestep = true;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<FlxState>(), 1, UPDATE_RATE,
                                          UPDATE_RATE, true);
    openfl::Lib::current()->addChild(game);
    auto* r = backend::current().video().renderer();
    std::vector<backend::Event> events;
    // Runs one frame and returns its wall time in ms. Advancing the clock and polling events stay
    // outside the timing; the update, the draw lists and the end of the frame are inside it.
    auto frame = [&] {
        headless->advance(1.0 / UPDATE_RATE);
        events.clear();
        backend::current().pollEvents(events);
        const auto t0 = Clock::now();
        openfl::Lib::stage().runFrame(events);
        backend::current().video().beginFrame();
        openfl::Lib::stage().render();
        r->endFrame();
        return msSince(t0);
    };
    // Gets the game's own first frame out of the way, so that its cost is not counted in the
    // opening time.
    frame();

    auto browser = std::make_shared<LoadReplayState>();
    FlxG::switchState(browser);
    // The switch requested above is carried out inside this frame, so its time includes building
    // the browser.
    const double openMs = frame();
    std::vector<double> moving, still;
    for (int f = 0; f < FRAMES; ++f) {
        // 480 frames give 120 with a move and 360 without. The 120 presses are fewer than the 200
        // replays.
        const bool move = f % 4 == 0;
        if (move) {
            backend::Event down;
            down.type = backend::EventType::KeyDown;
            down.key = FlxKey::DOWN;
            headless->inject(down);
            // The release goes in with the press, before the frame polls, so the key is not held
            // into the following frames and each move is a fresh press.
            down.type = backend::EventType::KeyUp;
            headless->inject(down);
        }
        (move ? moving : still).push_back(frame());
    }
    const int listed = static_cast<int>(browser->actualNames.size());
    const int selected = browser->curSelected;

    // The names are loaded while the scratch folder is still the working directory and its files
    // exist. The list must not be empty, as front() is taken from it.
    const auto t0 = Clock::now();
    const Replay one = Replay::LoadReplay(browser->actualNames.front());
    const double oneReadMs = msSince(t0);
    const auto t1 = Clock::now();
    for (const std::string& name : browser->actualNames)
        (void)Replay::LoadReplay(name);
    const double allReadMs = msSince(t1);

    openfl::Lib::reset();
    game.reset();
    backend::uninstall();
    // Leaves the scratch folder before it is deleted, so the process does not stay in a directory
    // that is gone.
    std::filesystem::current_path(root);
    std::filesystem::remove_all(scratch);

    // Dereferencing max_element needs non-empty lists; both have entries as long as FRAMES is at
    // least 2.
    const double worstMoving = *std::max_element(moving.begin(), moving.end());
    const double worstStill = *std::max_element(still.begin(), still.end());
    // The verdict is only printed: a frame over the goal still ends with exit code 0.
    auto verdict = [](bool ok) { return ok ? "ok" : "OVER"; };
    std::fprintf(stderr, "  %d listed, cursor at %d after %zu moves\n", listed, selected, moving.size());
    std::fprintf(stderr, "  opening frame (each file read once):  %8.1f ms\n", openMs);
    std::fprintf(stderr,
                 "  frame with a cursor move:   median %6.3f ms, worst %6.3f ms   goal < %.2f ms   %s\n",
                 median(moving), worstMoving, GOAL_FRAME_MS, verdict(worstMoving < GOAL_FRAME_MS));
    std::fprintf(stderr,
                 "  frame without input:        median %6.3f ms, worst %6.3f ms   goal < %.2f ms   %s\n",
                 median(still), worstStill, GOAL_FRAME_MS, verdict(worstStill < GOAL_FRAME_MS));
    std::fprintf(stderr, "  reference: one replay read (each move's cost before): %.3f ms (%s)\n", oneReadMs,
                 json::getString(one.replay, "songName").c_str());
    std::fprintf(stderr, "  reference: every replay read in full (the opening before): %.1f ms\n", allReadMs);
    return 0;
}
