// Plays a generated chart on the headless play screen at 60, 120 and 240 frames a second, pressing each
// note at its strum time + d for known offsets d over ±130 ms, and prints the largest difference between
// the recorded timing and d at each rate. Presses land between frames; a reading bound to the frame would
// be off by up to one frame. Fixed random seed.
#include <cmath>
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
#include "Settings.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"

namespace {

constexpr int NOTES = 40;
constexpr double FIRST = 2000, SPACING = 450;
const int laneKeys[4] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};

json::Value makeChart(const std::vector<int>& lanes) {
    json::Value list = json::Value::array();
    for (int i = 0; i < NOTES; ++i)
        list.push_back(json::Value::array({FIRST + SPACING * i, lanes[i], 0}));
    json::Value sections = json::Value::array();
    sections.push_back(
        json::Value::object({{"lengthInSteps", 16}, {"mustHitSection", true}, {"sectionNotes", list}}));
    for (int i = 0; i < 12; ++i)
        sections.push_back(json::Value::object(
            {{"lengthInSteps", 16}, {"mustHitSection", true}, {"sectionNotes", json::Value::array()}}));
    return json::Value::object({{"song", "Tutorial"},
                                {"notes", sections},
                                {"bpm", 100},
                                {"speed", 1},
                                {"needsVoices", false},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"stage", "stage"},
                                {"validScore", false}});
}

// Largest |recorded timing - d| over the chart at one frame rate.
double run(double fps, const std::vector<int>& lanes, const std::vector<double>& offsets, int& judged,
           double& frameBound) {
    auto be = std::make_unique<backend::HeadlessBackend>();
    auto* headless = be.get();
    backend::install(std::move(be));
    backend::WindowAttributes window;
    headless->openWindow(window);
    openfl::Lib::reset();
    openfl::Lib::stage().stageWidth = 1280;
    openfl::Lib::stage().stageHeight = 720;
    PlayState::SONG = makeChart(lanes);
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<PlayState>(), 1, 60, 60, true);
    openfl::Lib::current()->addChild(game);
    auto step = [&] {
        headless->advance(1.0 / fps);
        lime::Application::current().frame();
    };

    auto* ps = PlayState::instance;
    for (int i = 0; i < 100000 && !ps->songStarted; ++i)
        step();
    int next = 0;
    bool pending = false;
    double worst = 0;
    while (next < NOTES && Conductor::songPosition < FIRST + SPACING * NOTES + 1000) {
        if (!pending) {
            // The music's own position is the truth: it runs at one ms a ms from its last reading.
            const double musicNow = FlxG::sound.music->time();
            const double target = FIRST + SPACING * next + offsets[static_cast<size_t>(next)];
            const double atClock = headless->nowMs() + (target - musicNow);
            if (atClock < headless->nowMs() + 1000.0 / fps) {
                backend::Event down;
                down.type = backend::EventType::KeyDown;
                down.key = laneKeys[lanes[static_cast<size_t>(next)]];
                down.timestamp = atClock;
                backend::Event up = down;
                up.type = backend::EventType::KeyUp;
                up.timestamp = atClock + 1;
                headless->inject(down);
                headless->inject(up);
                pending = true;
            }
        }
        const size_t before = ps->saveNotes.size();
        const double framePosition = Conductor::songPosition;
        step();
        if (pending && ps->saveNotes.size() > before) {
            const double recorded = ps->saveNotes.back()[3];
            const double d = offsets[static_cast<size_t>(next)];
            worst = std::max(worst, std::abs(recorded - d));
            // What the press would read from the position of the frame that delivered it.
            frameBound = std::max(frameBound, std::abs(framePosition - (FIRST + SPACING * next) - d));
            ++judged;
            ++next;
            pending = false;
        } else if (pending && Conductor::songPosition > FIRST + SPACING * next + 200) {
            ++next; // not judged (the note went by)
            pending = false;
        }
    }
    openfl::Lib::reset();
    game.reset();
    backend::uninstall();
    return worst;
}

} // namespace

int main() {
    char saveDir[] = "/tmp/presstiming-bench-XXXXXX";
    if (!mkdtemp(saveDir)) return 1;
    setenv("MIREFANG_SAVE_DIR", saveDir, 1);
    {
        auto be = std::make_unique<backend::HeadlessBackend>();
        backend::install(std::move(be));
        FlxG::save.bind("grooba", "wrenfield88");
        PlayerSettings::init();
        BrylEngineData::initSave();
        backend::uninstall();
    }
    Settings::write(Setting::ghost, true);
    Settings::write(Setting::missSounds, false);
    Paths::setCurrentLevel("week0");

    std::mt19937 rng(2026);
    std::vector<int> lanes;
    std::vector<double> offsets;
    for (int i = 0; i < NOTES; ++i) {
        lanes.push_back(static_cast<int>(rng() % 4));
        offsets.push_back(-130 + 260.0 * i / (NOTES - 1));
    }
    std::printf("presses: %d, offsets d from -130 to +130 ms\n", NOTES);
    for (double fps : {60.0, 120.0, 240.0}) {
        int judged = 0;
        double frameBound = 0;
        const double worst = run(fps, lanes, offsets, judged, frameBound);
        std::printf("%3.0f fps: largest |recorded - d| %.3f ms over %d judged presses (goal: at most 1 ms); "
                    "frame-bound reading %.3f ms\n",
                    fps, worst, judged, frameBound);
    }
    return 0;
}
