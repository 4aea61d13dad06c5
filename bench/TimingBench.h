#pragma once
// What the timing benchmarks share: the generated chart they press through, a fresh save at its first-start
// settings, the headless play screen stepped frame by frame, key presses put in at a clock time, and the
// spread of a set of figures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "BrylEngineData.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/Json.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"

namespace timingbench {

// One lane a note: `lanes.size()` notes from `first` ms, `spacing` ms apart, all in the first section,
// then `emptySections` more so the song runs on past them.
inline json::Value chart(const std::vector<int>& lanes, double first, double spacing, int emptySections,
                         bool needsVoices) {
    json::Value list = json::Value::array();
    for (size_t i = 0; i < lanes.size(); ++i)
        list.push_back(json::Value::array({first + spacing * static_cast<double>(i), lanes[i], 0}));
    json::Value sections = json::Value::array();
    sections.push_back(
        json::Value::object({{"lengthInSteps", 16}, {"mustHitSection", true}, {"sectionNotes", list}}));
    for (int i = 0; i < emptySections; ++i)
        sections.push_back(json::Value::object(
            {{"lengthInSteps", 16}, {"mustHitSection", true}, {"sectionNotes", json::Value::array()}}));
    return benchChartRecord(std::move(sections), needsVoices);
}

// Points the save at a new folder under /tmp named after the bench (a mkdtemp template).
inline bool useFreshSaveFolder(char* folderTemplate) {
    if (!mkdtemp(folderTemplate)) return false;
    setenv("MIREFANG_SAVE_DIR", folderTemplate, 1);
    return true;
}

// The first-start settings, ghost tapping on and miss sounds off, in week 0; needs a backend installed.
inline void firstStartSettings() {
    FlxG::save.bind("grooba", "wrenfield88");
    PlayerSettings::init();
    BrylEngineData::initSave();
    Settings::write(Setting::ghost, true);
    Settings::write(Setting::missSounds, false);
    Paths::setCurrentLevel("week0");
}

// The same, made with a headless backend that goes again afterwards.
inline void firstStartSettingsHeadless() {
    backend::install(std::make_unique<backend::HeadlessBackend>());
    firstStartSettings();
    backend::uninstall();
}

// The play screen of `song` in a 1280x720 game on a headless backend of its own (whole device buffers of
// `bufferFrames`, one queued while the last plays; 0 pulls exactly), stepped a frame at a time.
class HeadlessPlay {
public:
    explicit HeadlessPlay(json::Value song, int bufferFrames = 0) {
        auto be = std::make_unique<backend::HeadlessBackend>();
        headless = be.get();
        backend::install(std::move(be));
        headless->headlessAudio().setBufferFrames(bufferFrames);
        headless->headlessAudio().setQueuedBuffers(bufferFrames > 0 ? 1 : 0);
        backend::WindowAttributes window;
        headless->openWindow(window);
        openfl::Lib::reset();
        openfl::Lib::stage().stageWidth = 1280;
        openfl::Lib::stage().stageHeight = 720;
        PlayState::SONG = std::move(song);
        game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<PlayState>(), 1, 60, 60, true);
        openfl::Lib::current()->addChild(game);
        screen = PlayState::instance;
    }
    ~HeadlessPlay() {
        openfl::Lib::reset();
        game.reset();
        backend::uninstall();
    }
    HeadlessPlay(const HeadlessPlay&) = delete;
    HeadlessPlay& operator=(const HeadlessPlay&) = delete;

    void step(double seconds) {
        headless->advance(seconds);
        lime::Application::current().frame();
    }
    // Frames of `seconds` until the song has started (the count-in is over).
    void playToStart(double seconds) {
        for (int i = 0; i < 100000 && !screen->songStarted; ++i)
            step(seconds);
    }
    double nowMs() const { return headless->nowMs(); }

    // A key pressed at clock time atMs and let go 1 ms later, taken by the next frame.
    void press(int key, double atMs) {
        backend::Event down;
        down.type = backend::EventType::KeyDown;
        down.key = key;
        down.timestamp = atMs;
        backend::Event up = down;
        up.type = backend::EventType::KeyUp;
        up.timestamp = atMs + 1;
        headless->inject(down);
        headless->inject(up);
    }

    backend::HeadlessBackend* headless = nullptr;
    std::shared_ptr<FlxGame> game;
    PlayState* screen = nullptr;
};

struct Spread {
    double mean = 0, sd = 0, worst = 0; // worst: largest distance from the mean
    static Spread of(const std::vector<double>& v) {
        Spread s;
        if (v.empty()) return s;
        for (double x : v)
            s.mean += x / static_cast<double>(v.size());
        double sq = 0;
        for (double x : v) {
            sq += (x - s.mean) * (x - s.mean);
            s.worst = std::max(s.worst, std::abs(x - s.mean));
        }
        s.sd = std::sqrt(sq / static_cast<double>(v.size()));
        return s;
    }
};

} // namespace timingbench
